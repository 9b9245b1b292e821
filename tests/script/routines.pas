program Routines;
uses SysUtils;

var
  counter: Integer;
  x, y: Integer;
  text: string;

procedure Bump(var v: Integer; amount: Integer = 1);
begin
  v := v + amount;
end;

function Describe(const name: string; age: Integer = 30; const city: string = 'Paris'): string;
begin
  Result := name + '/' + IntToStr(age) + '/' + city;
end;

procedure Split(const s: string; out left, right: string);
var
  p: Integer;
begin
  p := Pos('=', s);
  left := Copy(s, 1, p - 1);
  right := Copy(s, p + 1, Length(s));
end;

function IsEven(n: Integer): Boolean; forward;

function IsOdd(n: Integer): Boolean;
begin
  if n = 0 then
    Result := False
  else
    Result := IsEven(n - 1);
end;

function IsEven(n: Integer): Boolean;
begin
  if n = 0 then
    Result := True
  else
    Result := IsOdd(n - 1);
end;

function Outer(n: Integer): Integer;
var
  acc: Integer;

  procedure Add(k: Integer);
  begin
    acc := acc + k * n;
  end;

  function Twice(k: Integer): Integer;
    function Inner: Integer;
    begin
      Inner := k + n + acc;
    end;
  begin
    Result := 2 * Inner;
  end;

var
  i: Integer;
begin
  acc := 0;
  for i := 1 to 3 do
    Add(i);
  Result := Twice(1);
end;

function Sum(a, b: Integer): Integer; overload;
begin
  Result := a + b;
end;

function Sum(a, b: Double): Double; overload;
begin
  Result := a + b + 0.5;
end;

function Sum(const a: string; b: Integer): string; overload;
begin
  Result := a + IntToStr(b);
end;

function Factorial(n: Int64): Int64;
begin
  if n <= 1 then
    Result := 1
  else
    Result := n * Factorial(n - 1);
end;

procedure Count;
begin
  Inc(counter);
end;

function Total(const values: array of Integer): Integer;
var
  v: Integer;
begin
  Result := 0;
  for v in values do
    Result := Result + v;
end;

begin
  x := 1;
  Bump(x);
  Bump(x, 10);
  WriteLn(x);
  WriteLn(Describe('Ann'), ' ', Describe('Bob', 41), ' ', Describe('Cy', 5, 'Rome'));
  Split('name=Corvane', text, text);
  WriteLn(text);
  WriteLn(IsEven(10), ' ', IsOdd(7), ' ', IsEven(3));
  WriteLn(Outer(2));
  WriteLn(Sum(2, 3), ' ', Sum(1.25, 1.25):0:2, ' ', Sum('n', 7));
  WriteLn(Factorial(20));
  counter := 0;
  Count;
  Count;
  Count();
  WriteLn(counter);
  WriteLn(Total([1, 2, 3, 4]), ' ', Total([]));
  y := 5;
  Bump(y, y);
  WriteLn(y);
end.

program Basics;
{ Program structure, variables, simple routines and output. }
uses SysUtils;

const
  Greeting = 'Hello';
  Count = 5;
  Ratio = 2.5;

type
  TPoint = record
    X, Y: Integer;
  end;

var
  i, total: Integer;
  s: string;
  p: TPoint;
  a: array of Integer;
  big: Int64;
  flag: Boolean;
  ch: Char;

function Fib(n: Integer): Integer;
begin
  if n < 2 then
    Result := n
  else
    Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Swap(var a, b: Integer);
var
  t: Integer;
begin
  t := a;
  a := b;
  b := t;
end;

(* a block comment *)
begin
  total := 0;
  for i := 1 to 10 do
    total := total + i;
  WriteLn('Sum: ', total);
  WriteLn('Fib(20) = ', Fib(20));
  s := Greeting;
  s := s + ', world';  // appended
  WriteLn(s, ' ', Length(s), ' ', s[1], Copy(s, 3, 2));
  p.X := 3;
  p.Y := 4;
  Swap(p.X, p.Y);
  WriteLn(p.X, ' ', p.Y);
  SetLength(a, Count);
  for i := 0 to High(a) do
    a[i] := i * i;
  WriteLn(a[4], ' ', Length(a), ' ', Low(a));
  big := 1;
  for i := 1 to 40 do
    big := big * 2;
  WriteLn(big);
  flag := (total > 50) and not (total > 60);
  WriteLn(flag, ' ', not flag);
  ch := 'A';
  Inc(ch);
  WriteLn(ch, Chr(Ord(ch) + 1), Ord('a'));
  WriteLn(Ratio:6:2, Count * Ratio:8:3);
  WriteLn('[', 42:6, '][', 'ab':4, '][', True:6, ']');
  WriteLn(-7 div 2, ' ', -7 mod 2, ' ', 7 div -2, ' ', 17 mod 5);
  Write('no newline');
  Write(' then', ' more');
  WriteLn;
end.

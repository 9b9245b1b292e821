program Arrays;

uses SysUtils;

// Dynamic arrays of numbers keep their elements unboxed until an element is passed by
// reference; every path below must read the same either way.
type
  TColor = (Red, Green, Blue);
var
  ints, other: array of Integer;
  reals: array of Double;
  flags: array of Boolean;
  chars: array of Char;
  colors: array of TColor;
  big: array of Int64;
  i, total: Integer;
  c: TColor;
  x: Double;

procedure Twice(var v: Integer);
begin
  v := v * 2;
end;

procedure SwapInts(var a, b: Integer);
var
  t: Integer;
begin
  t := a;
  a := b;
  b := t;
end;

procedure Halve(var v: Double);
begin
  v := v / 2;
end;

function Sum(const values: array of Integer): Integer;
var
  k: Integer;
begin
  Result := 0;
  for k := Low(values) to High(values) do
    Result := Result + values[k];
end;

procedure Show(const title: string; const values: array of Integer);
var
  k: Integer;
  s: string;
begin
  s := title + ':';
  for k := 0 to High(values) do
    s := s + ' ' + IntToStr(values[k]);
  WriteLn(s);
end;

begin
  SetLength(ints, 5);
  for i := 0 to High(ints) do
    ints[i] := i * i;
  Show('squares', ints);
  Inc(ints[1], 10);
  Dec(ints[2]);
  Twice(ints[3]);
  SwapInts(ints[0], ints[4]);
  Show('changed', ints);
  ints[0] := ints[0] + 1;
  Show('after boxing', ints);
  WriteLn('sum ', Sum(ints));

  // shared by reference, copied by Copy
  other := ints;
  other[1] := -1;
  WriteLn('shared ', ints[1]);
  other := Copy(ints, 1, 3);
  other[0] := 100;
  Show('copy', other);
  Show('source', ints);

  // growing keeps the elements and zeroes the new ones; shrinking drops the tail
  SetLength(ints, 7);
  Show('grown', ints);
  SetLength(ints, 2);
  Show('shrunk', ints);
  SetLength(ints, 0);
  WriteLn('empty ', Length(ints), ' ', High(ints));

  SetLength(reals, 3);
  reals[0] := 1.5;
  reals[1] := reals[0] * 3;
  Halve(reals[1]);
  x := 0;
  for i := 0 to High(reals) do
    x := x + reals[i];
  WriteLn('reals ', reals[1]:0:2, ' ', x:0:2);

  SetLength(flags, 4);
  flags[2] := True;
  total := 0;
  for i := 0 to High(flags) do
    if flags[i] then
      Inc(total);
  WriteLn('flags ', total, ' ', flags[0], ' ', flags[2]);

  SetLength(chars, 3);
  chars[0] := 'a';
  chars[1] := Succ(chars[0]);
  chars[2] := Chr(Ord(chars[1]) + 1);
  WriteLn('chars ', chars[0], chars[1], chars[2]);

  SetLength(colors, 3);
  colors[1] := Blue;
  total := 0;
  for c in colors do
    total := total + Ord(c);
  WriteLn('colors ', Ord(colors[0]), ' ', Ord(colors[1]), ' ', total);

  SetLength(big, 2);
  big[0] := 5000000000;
  big[1] := big[0] * 3;
  Inc(big[1]);
  WriteLn('big ', big[1]);

  try
    SetLength(ints, 3);
    ints[3] := 1;
  except
    on E: ERangeError do
      WriteLn('range ', E.Message);
  end;
end.

{ engine-only }
program Overflow;
{ Integer arithmetic wraps as in Delphi without overflow checks; Free Pascal's -Cr stops
  at some of these, so this program runs through the engine only. }
var
  i: Integer;
  c: Cardinal;
  b: Byte;
  w: Word;
  big: Int64;
begin
  i := MaxInt;
  Inc(i);
  WriteLn(i);
  i := MaxInt;
  i := i + 1;
  WriteLn(i);
  i := -2147483647 - 1;
  i := i - 1;
  WriteLn(i);
  i := 65536;
  i := i * 65536;
  WriteLn(i);
  c := 0;
  Dec(c);
  WriteLn(c);
  b := 255;
  Inc(b);
  WriteLn(b);
  w := 0;
  w := w - 1;
  WriteLn(w);
  big := High(Int64);
  Inc(big);
  WriteLn(big = Low(Int64));
  WriteLn(Byte(300), ' ', ShortInt(200), ' ', Word(-1));
end.

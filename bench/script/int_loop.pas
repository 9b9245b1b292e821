program IntLoop;
var
  i: Integer;
  k: Int64;
begin
  k := 0;
  for i := 1 to 20000000 do
    k := k + (i mod 7) * 3 - (i and 15);
  WriteLn(k);
end.

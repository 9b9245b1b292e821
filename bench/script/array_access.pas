program ArrayAccess;
var
  flags: array of Boolean;
  i, j, n, count: Integer;
begin
  n := 5000000;
  SetLength(flags, n + 1);
  count := 0;
  for i := 2 to n do
    if not flags[i] then
    begin
      Inc(count);
      j := i + i;
      while j <= n do
      begin
        flags[j] := True;
        j := j + i;
      end;
    end;
  WriteLn(count);
end.

program StringBuild;
var
  s: string;
  i, n: Integer;
begin
  s := '';
  for i := 1 to 2000000 do
    s := s + Chr(65 + i mod 26);
  n := 0;
  for i := 1 to Length(s) do
    if s[i] = 'A' then
      Inc(n);
  WriteLn(Length(s), ' ', n);
end.

program Strings;
uses SysUtils, StrUtils;

var
  s, t, u: string;
  i, n: Integer;
  c: Char;

begin
  s := '  Hello, Pascal World  ';
  WriteLn('[', Trim(s), '][', TrimLeft(s), '][', TrimRight(s), ']');
  t := Trim(s);
  WriteLn(UpperCase(t), ' ', LowerCase(t));
  WriteLn(Pos('Pascal', t), ' ', Pos('pascal', t), ' ', Pos('', t));
  WriteLn(PosEx('l', t, 5), ' ', PosEx('l', t, 100));
  WriteLn(Copy(t, 8, 6), '|', Copy(t, 0, 3), '|', Copy(t, 20, 10), '|', Copy(t, 3, -1), '|');
  u := t;
  Delete(u, 1, 7);
  WriteLn(u);
  Insert('Free ', u, 1);
  WriteLn(u);
  Insert('!', u, 100);
  WriteLn(u);
  Delete(u, 0, 3);
  WriteLn(u);
  WriteLn(CompareText('abc', 'ABC') = 0, ' ', CompareText('abc', 'abd') < 0, ' ',
    CompareStr('b', 'a') > 0, ' ', CompareStr('A', 'a') < 0);
  WriteLn(SameText('Hello', 'hELLO'), ' ', SameText('a', 'b'));
  WriteLn(QuotedStr('it''s'), ' ', StringOfChar('*', 5), '|', StringOfChar('-', 0), '|');
  WriteLn(IntToHex(255, 4), ' ', IntToHex(48879, 2), ' ', IntToStr(-12345));
  WriteLn(StrToIntDef('12x', -1), ' ', StrToIntDef(' 77', 0), ' ', StrToInt('-15'), ' ',
    StrToInt('$FF'));
  WriteLn(StrToInt64('123456789012'), ' ', Length(''), ' ', Length('abc'));
  WriteLn('abc' < 'abd', ' ', 'abc' < 'ab', ' ', 'B' > 'A', ' ', 'x' = 'x', ' ', 'a' <> 'A');
  n := 0;
  for c in t do
    if c = 'l' then
      Inc(n);
  WriteLn('l count: ', n);
  u := '';
  for i := Length(t) downto 1 do
    u := u + t[i];
  WriteLn(u);
  u := 'abc';
  u[2] := 'X';
  WriteLn(u, ' ', u[3]);
  u := '';
  for i := 1 to 5 do
    u := u + IntToStr(i) + ',';
  WriteLn(u);
  WriteLn(UpperCase('mixed Case 123'), ' ', AnsiUpperCase('abc'), ' ', AnsiLowerCase('DEF'));
  WriteLn(Format('[%5d][%-5d][%s][%.3f][%x][%%][%3s][%-3s]', [42, 42, 'str', 2.0 / 3, 255, 'a', 'b']));
  WriteLn(Format('%d items cost %.2f', [3, 9.5]));
  WriteLn(Format('%g %g %g', [0.5, 100.0, 1.25]));
  WriteLn(FloatToStr(1.5), ' ', FloatToStr(0.1), ' ', FloatToStr(100), ' ', FloatToStr(-2.25));
  WriteLn(StrToFloat('3.25') * 2:0:2);
  WriteLn('Line1'#13#10'Line2' = 'Line1' + #13#10 + 'Line2', ' ', #65#66, ' ', Length(#9));
end.

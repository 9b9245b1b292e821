program FormatExponent;
{ Format's %e and Write's scientific form print Free Pascal's digits: 17 significant ones
  by default, at least 2 and at most 17 with a precision, halves rounded away from zero,
  three exponent digits; Format drops the sign of a negative zero, Write keeps it. }
uses SysUtils;

const
  Precisions: array[0..7] of Integer = (-1, 0, 2, 3, 5, 10, 16, 20);

var
  Values: array of Double;
  V: Double;
  I, P: Integer;
  Spec, Line: string;

procedure Add(X: Double);
begin
  SetLength(Values, Length(Values) + 1);
  Values[High(Values)] := X;
end;

begin
  Add(1.5);
  Add(-1.5);
  Add(0);
  Add(123456.789);
  Add(1E-10);
  Add(1.234E300);
  Add(-9.87654321E-300);
  Add(0.1);
  Add(2 / 3);
  Add(0.125);
  Add(0.625);
  Add(812.5);
  Add(9.9999999);
  Add(99.95);
  Add(1E22);
  Add(5E-324);
  Add(1.7976931348623157E308);
  Add(2.2250738585072014E-308);
  for I := 0 to High(Values) do
  begin
    V := Values[I];
    Line := Format('%e', [V]);
    for P := 1 to High(Precisions) do
    begin
      Spec := '%.' + IntToStr(Precisions[P]) + 'e';
      Line := Line + ' ' + Format(Spec, [V]);
    end;
    WriteLn(Line);
  end;
  V := -0.0625;
  WriteLn('[', Format('%12.3e|%-12.3e|%3.2e|%*.*e', [V, V, V, 14, 4, V]), ']');
  WriteLn('[', Format('%s=%e;%d', ['x', V, 7]), ']');
  V := 12.375;
  WriteLn('[', V:8, '][', V:10, '][', V:13, '][', V:30, '][', -V:30, '][', V, ']');
  V := 0.125;
  WriteLn('[', V:10, '][', -V:10, '][', V:1, ']');
  V := 0;
  V := -V;
  WriteLn('[', Format('%e|%.3e', [V, V]), '][', V:12, ']');
end.

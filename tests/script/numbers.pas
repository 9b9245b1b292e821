program Numbers;
uses SysUtils, Math;

var
  a, b: Integer;
  big, other: Int64;
  r: Double;
  w: Cardinal;

begin
  a := 17;
  b := 5;
  WriteLn(a div b, ' ', a mod b, ' ', -a div b, ' ', -a mod b, ' ', a / b:0:3);
  WriteLn(a shl 3, ' ', a shr 2, ' ', a and b, ' ', a or b, ' ', a xor b, ' ', not a);
  WriteLn(Abs(-12), ' ', Abs(3.5):0:1, ' ', Min(3, 9), ' ', Max(3, 9), ' ', Min(2.5, 1.5):0:1);
  WriteLn(Odd(7), ' ', Odd(8), ' ', Sqr(7), ' ', Sqrt(16.0):0:1);
  WriteLn(Round(2.4), ' ', Round(-2.6), ' ', Trunc(9.99), ' ', Trunc(-9.99));
  big := 1000000007;
  other := big * big;
  WriteLn(other, ' ', other mod 1000, ' ', other div 1000000);
  WriteLn(High(Int64) div 2, ' ', Low(Int64) div 3);
  w := 3000000000;
  WriteLn(w, ' ', w div 7, ' ', w mod 7);
  r := 1.0 / 3.0;
  WriteLn(r:10:6, ' ', r * 3:4:1, ' ', -r:0:4);
  WriteLn(Int(7.8):0:1, ' ', Frac(7.75):0:2, ' ', Power(2, 10):0:0);
  WriteLn(1e3:0:1, ' ', 1.5e-2:0:4, ' ', 100:5, ' ', -100:5);
  WriteLn(FloatToStr(2.5), ' ', FloatToStr(1e20), ' ', FloatToStr(123.456), ' ', FloatToStr(0));
  WriteLn(Format('%.1f|%8.3f|%-8.2f|%d|%5d|%.4d', [3.14159, 2.5, 1.0, -17, 12, 7]));
  WriteLn(IntToStr(High(Integer)), ' ', IntToStr(Low(Integer)), ' ', IntToHex(4095, 1));
  a := 7;
  a := a * 3 - (a + 1) * 2 div 4;
  WriteLn(a, ' ', 2 + 3 * 4, ' ', (2 + 3) * 4, ' ', 10 - 4 - 3, ' ', 100 div 10 div 5);
  WriteLn(1 < 2, ' ', 2.5 > 2, ' ', 3 = 3.0, ' ', 1 <> 1);
end.

program ParserLike;
{ A stand-in for a parser script: builds a fake file-hosting page, then picks it apart with
  Pos, Copy and loops, as a parser does to find the direct link. About 500 lines. }
uses SysUtils;

type
  TLinkInfo = record
    Href: string;
    Title: string;
    Size: Integer;
  end;

var
  Page: string;
  Links: array of TLinkInfo;
  DirectUrl: string;
  Calls: Integer;

function BuildPage(Count: Integer): string;
var
  i: Integer;
begin
  Result := '<html><head><title>Download</title></head><body>';
  for i := 1 to Count do
    Result := Result + '<div class="item"><a href="http://mirror' + IntToStr(i mod 7) +
      '.example/files/' + IntToStr(i) + '/archive_' + IntToStr(i) + '.rar" title="Part ' +
      IntToStr(i) + '">Part ' + IntToStr(i) + '</a><span class="size">' +
      IntToStr(i * 1024) + '</span></div>'#13#10;
  Result := Result + '<form action="/get" method="post"><input name="token" value="' +
    'abc123XYZ"></form></body></html>';
end;

function Between(const S, Before, After: string; From: Integer): string;
var
  a, b: Integer;
begin
  Result := '';
  a := PosEx(Before, S, From);
  if a = 0 then
    Exit;
  a := a + Length(Before);
  b := PosEx(After, S, a);
  if b = 0 then
    Exit;
  Result := Copy(S, a, b - a);
end;

function CountOf(const Sub, S: string): Integer;
var
  p: Integer;
begin
  Result := 0;
  p := PosEx(Sub, S, 1);
  while p > 0 do
  begin
    Inc(Result);
    p := PosEx(Sub, S, p + Length(Sub));
  end;
end;

procedure CollectLinks(const S: string);
var
  p, q, n: Integer;
  item: TLinkInfo;
begin
  n := 0;
  SetLength(Links, CountOf('<a href="', S));
  p := Pos('<a href="', S);
  while p > 0 do
  begin
    item.Href := Between(S, '<a href="', '"', p);
    item.Title := Between(S, 'title="', '"', p);
    q := PosEx('<span class="size">', S, p);
    item.Size := StrToIntDef(Between(S, '<span class="size">', '</span>', q), -1);
    Links[n] := item;
    Inc(n);
    Inc(Calls);
    p := PosEx('<a href="', S, p + 1);
  end;
end;

function FileNameOf(const Url: string): string;
var
  i: Integer;
begin
  Result := Url;
  for i := Length(Url) downto 1 do
    if Url[i] = '/' then
    begin
      Result := Copy(Url, i + 1, MaxInt);
      Exit;
    end;
end;

function HostOf(const Url: string): string;
var
  s: string;
  p: Integer;
begin
  s := Url;
  p := Pos('://', s);
  if p > 0 then
    Delete(s, 1, p + 2);
  p := Pos('/', s);
  if p > 0 then
    s := Copy(s, 1, p - 1);
  Result := LowerCase(s);
end;

function Checksum(const S: string): Integer;
var
  i: Integer;
begin
  Result := 0;
  for i := 1 to Length(S) do
    Result := (Result * 31 + Ord(S[i])) and $FFFFFF;
end;

function Step1(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('1', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 2)
    else
      Result := Result + Chr(Ord('a') + (i + 1) mod 26);
  if Length(Result) > 21 then
    Result := Copy(Result, 1, 21);
  Inc(Calls);
end;

function Step2(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('2', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 3)
    else
      Result := Result + Chr(Ord('a') + (i + 2) mod 26);
  if Length(Result) > 22 then
    Result := Copy(Result, 1, 22);
  Inc(Calls);
end;

function Step3(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('3', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 4)
    else
      Result := Result + Chr(Ord('a') + (i + 3) mod 26);
  if Length(Result) > 23 then
    Result := Copy(Result, 1, 23);
  Inc(Calls);
end;

function Step4(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('4', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 5)
    else
      Result := Result + Chr(Ord('a') + (i + 4) mod 26);
  if Length(Result) > 24 then
    Result := Copy(Result, 1, 24);
  Inc(Calls);
end;

function Step5(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('5', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 1)
    else
      Result := Result + Chr(Ord('a') + (i + 5) mod 26);
  if Length(Result) > 25 then
    Result := Copy(Result, 1, 25);
  Inc(Calls);
end;

function Step6(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('6', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 2)
    else
      Result := Result + Chr(Ord('a') + (i + 6) mod 26);
  if Length(Result) > 26 then
    Result := Copy(Result, 1, 26);
  Inc(Calls);
end;

function Step7(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('7', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 3)
    else
      Result := Result + Chr(Ord('a') + (i + 7) mod 26);
  if Length(Result) > 27 then
    Result := Copy(Result, 1, 27);
  Inc(Calls);
end;

function Step8(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('8', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 4)
    else
      Result := Result + Chr(Ord('a') + (i + 8) mod 26);
  if Length(Result) > 28 then
    Result := Copy(Result, 1, 28);
  Inc(Calls);
end;

function Step9(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('9', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 5)
    else
      Result := Result + Chr(Ord('a') + (i + 9) mod 26);
  if Length(Result) > 29 then
    Result := Copy(Result, 1, 29);
  Inc(Calls);
end;

function Step10(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('0', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 1)
    else
      Result := Result + Chr(Ord('a') + (i + 10) mod 26);
  if Length(Result) > 30 then
    Result := Copy(Result, 1, 30);
  Inc(Calls);
end;

function Step11(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('1', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 2)
    else
      Result := Result + Chr(Ord('a') + (i + 11) mod 26);
  if Length(Result) > 31 then
    Result := Copy(Result, 1, 31);
  Inc(Calls);
end;

function Step12(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('2', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 3)
    else
      Result := Result + Chr(Ord('a') + (i + 12) mod 26);
  if Length(Result) > 32 then
    Result := Copy(Result, 1, 32);
  Inc(Calls);
end;

function Step13(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('3', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 4)
    else
      Result := Result + Chr(Ord('a') + (i + 13) mod 26);
  if Length(Result) > 33 then
    Result := Copy(Result, 1, 33);
  Inc(Calls);
end;

function Step14(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('4', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 5)
    else
      Result := Result + Chr(Ord('a') + (i + 14) mod 26);
  if Length(Result) > 34 then
    Result := Copy(Result, 1, 34);
  Inc(Calls);
end;

function Step15(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('5', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 1)
    else
      Result := Result + Chr(Ord('a') + (i + 15) mod 26);
  if Length(Result) > 35 then
    Result := Copy(Result, 1, 35);
  Inc(Calls);
end;

function Step16(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('6', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 2)
    else
      Result := Result + Chr(Ord('a') + (i + 16) mod 26);
  if Length(Result) > 36 then
    Result := Copy(Result, 1, 36);
  Inc(Calls);
end;

function Step17(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('7', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 3)
    else
      Result := Result + Chr(Ord('a') + (i + 17) mod 26);
  if Length(Result) > 37 then
    Result := Copy(Result, 1, 37);
  Inc(Calls);
end;

function Step18(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('8', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 4)
    else
      Result := Result + Chr(Ord('a') + (i + 18) mod 26);
  if Length(Result) > 38 then
    Result := Copy(Result, 1, 38);
  Inc(Calls);
end;

function Step19(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('9', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 5)
    else
      Result := Result + Chr(Ord('a') + (i + 19) mod 26);
  if Length(Result) > 39 then
    Result := Copy(Result, 1, 39);
  Inc(Calls);
end;

function Step20(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('0', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 1)
    else
      Result := Result + Chr(Ord('a') + (i + 20) mod 26);
  if Length(Result) > 40 then
    Result := Copy(Result, 1, 40);
  Inc(Calls);
end;

function Step21(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('1', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 2)
    else
      Result := Result + Chr(Ord('a') + (i + 21) mod 26);
  if Length(Result) > 41 then
    Result := Copy(Result, 1, 41);
  Inc(Calls);
end;

function Step22(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('2', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 3)
    else
      Result := Result + Chr(Ord('a') + (i + 22) mod 26);
  if Length(Result) > 42 then
    Result := Copy(Result, 1, 42);
  Inc(Calls);
end;

function Step23(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('3', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 4)
    else
      Result := Result + Chr(Ord('a') + (i + 23) mod 26);
  if Length(Result) > 43 then
    Result := Copy(Result, 1, 43);
  Inc(Calls);
end;

function Step24(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('4', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 5)
    else
      Result := Result + Chr(Ord('a') + (i + 24) mod 26);
  if Length(Result) > 44 then
    Result := Copy(Result, 1, 44);
  Inc(Calls);
end;

function Step25(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('5', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 1)
    else
      Result := Result + Chr(Ord('a') + (i + 25) mod 26);
  if Length(Result) > 45 then
    Result := Copy(Result, 1, 45);
  Inc(Calls);
end;

function Step26(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('6', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 2)
    else
      Result := Result + Chr(Ord('a') + (i + 26) mod 26);
  if Length(Result) > 46 then
    Result := Copy(Result, 1, 46);
  Inc(Calls);
end;

function Step27(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('7', S);
  for i := 1 to N do
    if (p > 0) and (i mod 5 = 0) then
      Result := Result + Copy(S, p, 3)
    else
      Result := Result + Chr(Ord('a') + (i + 27) mod 26);
  if Length(Result) > 47 then
    Result := Copy(Result, 1, 47);
  Inc(Calls);
end;

function Step28(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('8', S);
  for i := 1 to N do
    if (p > 0) and (i mod 2 = 0) then
      Result := Result + Copy(S, p, 4)
    else
      Result := Result + Chr(Ord('a') + (i + 28) mod 26);
  if Length(Result) > 48 then
    Result := Copy(Result, 1, 48);
  Inc(Calls);
end;

function Step29(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('9', S);
  for i := 1 to N do
    if (p > 0) and (i mod 3 = 0) then
      Result := Result + Copy(S, p, 5)
    else
      Result := Result + Chr(Ord('a') + (i + 29) mod 26);
  if Length(Result) > 49 then
    Result := Copy(Result, 1, 49);
  Inc(Calls);
end;

function Step30(const S: string; N: Integer): string;
var
  i, p: Integer;
begin
  Result := '';
  p := Pos('0', S);
  for i := 1 to N do
    if (p > 0) and (i mod 4 = 0) then
      Result := Result + Copy(S, p, 1)
    else
      Result := Result + Chr(Ord('a') + (i + 30) mod 26);
  if Length(Result) > 50 then
    Result := Copy(Result, 1, 50);
  Inc(Calls);
end;

var
  i, total, best: Integer;
  token, name, hosts: string;

begin
  Calls := 0;
  Page := BuildPage(40);
  CollectLinks(Page);
  token := Between(Page, 'name="token" value="', '"', 1);
  best := -1;
  total := 0;
  for i := 0 to High(Links) do
  begin
    total := total + Links[i].Size;
    if (best < 0) or (Links[i].Size > Links[best].Size) then
      best := i;
  end;
  hosts := '';
  for i := 0 to High(Links) do
    if Pos(HostOf(Links[i].Href), hosts) = 0 then
      hosts := hosts + HostOf(Links[i].Href) + ';';
  name := FileNameOf(Links[best].Href);
  DirectUrl := Links[best].Href + '?token=' + token;
  total := total + Length(Step1(name + token, 11)) + Checksum(Step1(hosts, 8)) mod 7;
  total := total + Length(Step2(name + token, 12)) + Checksum(Step2(hosts, 8)) mod 7;
  total := total + Length(Step3(name + token, 13)) + Checksum(Step3(hosts, 8)) mod 7;
  total := total + Length(Step4(name + token, 14)) + Checksum(Step4(hosts, 8)) mod 7;
  total := total + Length(Step5(name + token, 15)) + Checksum(Step5(hosts, 8)) mod 7;
  total := total + Length(Step6(name + token, 16)) + Checksum(Step6(hosts, 8)) mod 7;
  total := total + Length(Step7(name + token, 17)) + Checksum(Step7(hosts, 8)) mod 7;
  total := total + Length(Step8(name + token, 18)) + Checksum(Step8(hosts, 8)) mod 7;
  total := total + Length(Step9(name + token, 19)) + Checksum(Step9(hosts, 8)) mod 7;
  total := total + Length(Step10(name + token, 20)) + Checksum(Step10(hosts, 8)) mod 7;
  total := total + Length(Step11(name + token, 21)) + Checksum(Step11(hosts, 8)) mod 7;
  total := total + Length(Step12(name + token, 22)) + Checksum(Step12(hosts, 8)) mod 7;
  total := total + Length(Step13(name + token, 23)) + Checksum(Step13(hosts, 8)) mod 7;
  total := total + Length(Step14(name + token, 24)) + Checksum(Step14(hosts, 8)) mod 7;
  total := total + Length(Step15(name + token, 25)) + Checksum(Step15(hosts, 8)) mod 7;
  total := total + Length(Step16(name + token, 26)) + Checksum(Step16(hosts, 8)) mod 7;
  total := total + Length(Step17(name + token, 27)) + Checksum(Step17(hosts, 8)) mod 7;
  total := total + Length(Step18(name + token, 28)) + Checksum(Step18(hosts, 8)) mod 7;
  total := total + Length(Step19(name + token, 29)) + Checksum(Step19(hosts, 8)) mod 7;
  total := total + Length(Step20(name + token, 30)) + Checksum(Step20(hosts, 8)) mod 7;
  total := total + Length(Step21(name + token, 31)) + Checksum(Step21(hosts, 8)) mod 7;
  total := total + Length(Step22(name + token, 32)) + Checksum(Step22(hosts, 8)) mod 7;
  total := total + Length(Step23(name + token, 33)) + Checksum(Step23(hosts, 8)) mod 7;
  total := total + Length(Step24(name + token, 34)) + Checksum(Step24(hosts, 8)) mod 7;
  total := total + Length(Step25(name + token, 35)) + Checksum(Step25(hosts, 8)) mod 7;
  total := total + Length(Step26(name + token, 36)) + Checksum(Step26(hosts, 8)) mod 7;
  total := total + Length(Step27(name + token, 37)) + Checksum(Step27(hosts, 8)) mod 7;
  total := total + Length(Step28(name + token, 38)) + Checksum(Step28(hosts, 8)) mod 7;
  total := total + Length(Step29(name + token, 39)) + Checksum(Step29(hosts, 8)) mod 7;
  total := total + Length(Step30(name + token, 40)) + Checksum(Step30(hosts, 8)) mod 7;
  WriteLn(Length(Links), ' ', name, ' ', total, ' ', Calls, ' ', Checksum(DirectUrl));
end.

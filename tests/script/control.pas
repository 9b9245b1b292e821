program Control;

type
  TDay = (Mon, Tue, Wed, Thu, Fri, Sat, Sun);

var
  i, j, n: Integer;
  d: TDay;
  s: string;

function Classify(n: Integer): string;
begin
  case n of
    0: Result := 'zero';
    1, 2, 3: Result := 'small';
    4..9: Result := 'medium';
    -5..-1: Result := 'negative';
  else
    Result := 'other';
  end;
end;

function FirstOver(limit: Integer): Integer;
var
  k: Integer;
begin
  Result := -1;
  for k := 1 to 100 do
    if k * k > limit then
    begin
      Result := k;
      Exit;
    end;
end;

function Sign(x: Integer): Integer;
begin
  if x > 0 then
    Exit(1);
  if x < 0 then
    Exit(-1);
  Result := 0;
end;

begin
  for i := -6 to 11 do
    Write(Classify(i), ' ');
  WriteLn;
  for d := Mon to Sun do
    case d of
      Sat, Sun: Write('weekend ');
    else
      Write('work ');
    end;
  WriteLn;
  n := 0;
  i := 0;
  while i < 100 do
  begin
    Inc(i);
    if i mod 3 = 0 then
      Continue;
    if i > 20 then
      Break;
    n := n + i;
  end;
  WriteLn('while: ', i, ' ', n);
  n := 0;
  repeat
    n := n + 2;
  until n >= 15;
  WriteLn('repeat: ', n);
  for i := 5 downto 1 do
    Write(i);
  WriteLn;
  for i := 1 to 3 do
    for j := 1 to 3 do
    begin
      if j = 2 then
        Continue;
      Write(i * 10 + j, ' ');
    end;
  WriteLn;
  WriteLn(FirstOver(50), ' ', Sign(-4), ' ', Sign(0), ' ', Sign(9));
  s := '';
  for i := 1 to 10 do
  begin
    if Odd(i) then
      s := s + 'o'
    else if i mod 4 = 0 then
      s := s + 'F'
    else
      s := s + 'e';
  end;
  WriteLn(s);
  i := 10;
  for j := 1 to 0 do
    i := 0;
  WriteLn(i);
  if (i > 5) or (10 div (i - 10) > 0) then
    WriteLn('short-circuit or');
  if (i < 5) and (10 div (i - 10) > 0) then
    WriteLn('never')
  else
    WriteLn('short-circuit and');
end.

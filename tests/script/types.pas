program Types;
uses SysUtils;

type
  TColor = (Red, Green, Blue, Yellow);
  TColors = set of TColor;
  TDigit = 0..9;
  TLetters = set of 'a'..'z';
  TInner = record
    Name: string;
    Values: array[1..3] of Integer;
  end;
  TOuter = record
    Id: Integer;
    Inner: TInner;
    Tags: array of string;
  end;
  TGrid = array[0..2, 0..2] of Integer;
  TPeople = array of TInner;

var
  c: TColor;
  cs, other: TColors;
  d: TDigit;
  letters: TLetters;
  o1, o2: TOuter;
  grid: TGrid;
  i, j: Integer;
  people: TPeople;
  nums, copyOfNums: array of Integer;
  fixed: array[1..5] of Integer;
  b: Byte;
  w: Word;
  sh: ShortInt;
  card: Cardinal;
  ss: string[5];

begin
  cs := [Red, Blue];
  Include(cs, Yellow);
  Exclude(cs, Red);
  for c := Red to Yellow do
    Write(c in cs, ' ');
  WriteLn;
  other := [Green..Yellow];
  WriteLn(cs * other = [Blue, Yellow], ' ', cs + other = [Green, Blue, Yellow], ' ',
    other - cs = [Green], ' ', [] = cs - cs, ' ', [Blue] <= cs, ' ', cs >= other);
  for c in cs do
    Write(Ord(c), ' ');
  WriteLn;
  WriteLn(Succ(Red), ' ', Pred(Yellow), ' ', Ord(High(TColor)), ' ', Low(TColor));
  d := 7;
  WriteLn(d, ' ', High(TDigit), ' ', Low(TDigit));
  letters := ['a'..'e', 'x'];
  WriteLn('c' in letters, ' ', 'f' in letters, ' ', 'x' in letters);
  WriteLn(5 in [1..4, 6], ' ', 6 in [1..4, 6]);
  o1.Id := 1;
  o1.Inner.Name := 'first';
  o1.Inner.Values[2] := 20;
  SetLength(o1.Tags, 2);
  o1.Tags[0] := 'a';
  o1.Tags[1] := 'b';
  o2 := o1;
  o2.Inner.Name := 'second';
  o2.Inner.Values[2] := 99;
  o2.Tags[0] := 'shared';
  WriteLn(o1.Inner.Name, ' ', o1.Inner.Values[2], ' ', o2.Inner.Name, ' ', o2.Inner.Values[2],
    ' ', o1.Tags[0]);
  with o1.Inner do
  begin
    Name := 'with';
    Values[3] := 3;
  end;
  WriteLn(o1.Inner.Name, ' ', o1.Inner.Values[3]);
  for i := 0 to 2 do
    for j := 0 to 2 do
      grid[i, j] := i * 3 + j;
  WriteLn(grid[1, 2], ' ', grid[2][0], ' ', Length(grid), ' ', High(grid));
  SetLength(people, 3);
  for i := 0 to High(people) do
    people[i].Name := 'P' + IntToStr(i);
  people[1].Values[1] := 11;
  WriteLn(people[2].Name, ' ', people[1].Values[1], ' ', Length(people));
  SetLength(nums, 4);
  for i := 0 to 3 do
    nums[i] := (i + 1) * 10;
  copyOfNums := Copy(nums, 1, 2);
  WriteLn(Length(copyOfNums), ' ', copyOfNums[0], ' ', copyOfNums[1]);
  copyOfNums := nums;
  copyOfNums[0] := -1;
  WriteLn(nums[0]);
  SetLength(nums, 6);
  WriteLn(nums[3], ' ', nums[5], ' ', Length(nums));
  SetLength(nums, 2);
  WriteLn(Length(nums), ' ', nums[1]);
  nums := nil;
  WriteLn(Length(nums), ' ', High(nums));
  for i := Low(fixed) to High(fixed) do
    fixed[i] := i * i;
  j := 0;
  for i in fixed do
    j := j + i;
  WriteLn(j, ' ', Low(fixed), ' ', High(fixed));
  b := 200;
  w := 60000;
  sh := -100;
  card := 4000000000;
  WriteLn(b, ' ', w, ' ', sh, ' ', card, ' ', High(Byte), ' ', High(Word), ' ', Low(ShortInt));
  WriteLn(High(Integer), ' ', Low(Integer), ' ', High(Int64));
  ss := 'abc';
  WriteLn(ss, ' ', Length(ss));
  WriteLn(Integer(Blue), ' ', TColor(1), ' ', Char(66), ' ', Byte(65), ' ', Ord(True));
end.

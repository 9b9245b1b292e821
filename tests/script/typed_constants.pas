program TypedConstants;
// Arrays and records given as lists in parentheses, as typed constants and as initialized
// global variables.
type
  TColor = (Red, Green, Blue);
  THost = record
    Name: string;
    Port: Integer;
    Secure: Boolean;
  end;
  TPair = array[0..1] of Integer;
const
  Months: array[1..3] of string = ('Jan', 'Feb', 'Mar');
  Grid: array[0..1, 0..2] of Integer = ((1, 2, 3), (4, 5, 6));
  Names: array[TColor] of string = ('red', 'green', 'blue');
  Main: THost = (Name: 'example.invalid'; Port: 8080; Secure: True);
  Partial: THost = (Name: 'short');
  Mirrors: array[0..1] of THost = ((Name: 'a'; Port: 1; Secure: False),
                                   (Name: 'b'; Port: 2; Secure: True));
  Pair: TPair = (7, 8);
  Single: array[0..0] of Integer = (42);
  Scaled: Integer = (1 + 2) * 3;
  Limit: Double = 2.5;
var
  Counts: array[0..2] of Integer = (10, 20, 30);
  Copy2: TPair;
  i, j: Integer;
  c: TColor;
begin
  for i := 1 to 3 do
    Write(Months[i], ' ');
  WriteLn;
  for i := 0 to 1 do
    for j := 0 to 2 do
      Write(Grid[i, j]);
  WriteLn;
  for c := Red to Blue do
    Write(Names[c], ' ');
  WriteLn;
  WriteLn(Main.Name, ':', Main.Port, ' ', Main.Secure);
  WriteLn('[', Partial.Name, '] ', Partial.Port, ' ', Partial.Secure);
  WriteLn(Mirrors[1].Name, Mirrors[1].Port, ' ', Mirrors[0].Secure);
  Copy2 := Pair;
  Copy2[0] := 0;
  WriteLn(Pair[0], Pair[1], ' ', Copy2[0], Copy2[1]);
  WriteLn(Single[0], ' ', Scaled, ' ', Limit:0:1);
  Counts[1] := Counts[1] + 5;
  WriteLn(Counts[0], ' ', Counts[1], ' ', Counts[2]);
end.

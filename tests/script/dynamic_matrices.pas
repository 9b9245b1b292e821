program DynamicMatrices;
{ SetLength with several lengths sizes an array of arrays in every dimension at once,
  keeping the elements that stay and giving each row storage of its own. }
uses SysUtils;

type
  TGrid = array of array of Integer;
  TCube = array of array of array of string;
  TCell = record
    Name: string;
    Hits: Integer;
  end;

var
  Grid, Other: TGrid;
  Cube: TCube;
  Cells: array of array of TCell;
  Flags: array of array of Boolean;
  Rows, Cols, I, J: Integer;

procedure Show(const G: TGrid);
var
  R, C: Integer;
  Line: string;
begin
  Write(Length(G), ' rows:');
  for R := 0 to High(G) do
  begin
    Line := '';
    for C := 0 to High(G[R]) do
      Line := Line + ' ' + IntToStr(G[R][C]);
    Write(' [', Length(G[R]), ':', Line, ']');
  end;
  WriteLn;
end;

begin
  SetLength(Grid, 3, 4);
  Show(Grid);
  for I := 0 to 2 do
    for J := 0 to 3 do
      Grid[I][J] := I * 10 + J;
  Show(Grid);
  SetLength(Grid, 2, 2);
  Show(Grid);
  SetLength(Grid, 4, 3);
  Show(Grid);
  SetLength(Grid, 5);
  Show(Grid);
  Other := Grid;
  SetLength(Grid, 2, 2);
  Grid[0][0] := 99;
  Write('other: ');
  Show(Other);
  Rows := 2;
  Cols := 0;
  SetLength(Grid, Rows, Cols);
  Show(Grid);
  SetLength(Grid, 0, 5);
  Show(Grid);
  SetLength(Cube, 2, 3, 2);
  Cube[1][2][1] := 'deep';
  WriteLn(Length(Cube), ' ', Length(Cube[1]), ' ', Length(Cube[1][2]), ' ', Cube[1][2][1],
    ' [', Cube[0][0][0], ']');
  SetLength(Cells, 2, 2);
  Cells[1][1].Name := 'cell';
  Inc(Cells[1][1].Hits, 3);
  WriteLn(Cells[1][1].Name, ' ', Cells[1][1].Hits, ' [', Cells[0][1].Name, '] ', Cells[0][1].Hits);
  SetLength(Flags, 1, 3);
  Flags[0][2] := True;
  WriteLn(Flags[0][0], ' ', Flags[0][2]);
  try
    SetLength(Grid, 2, -1);
  except
    on E: ERangeError do
      WriteLn('negative length: ', E.ClassName);
  end;
end.

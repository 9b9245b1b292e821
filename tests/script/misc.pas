program Misc;
uses SysUtils;

type
  TAnimal = class
  public
    Name: string;
    Legs: Integer;
    constructor Create(const AName: string; ALegs: Integer); virtual;
    function Speak: string; virtual;
    destructor Destroy; override;
  end;

  TDog = class(TAnimal)
  public
    constructor Create(const AName: string; ALegs: Integer); override;
    function Speak: string; override;
  end;

  TNode = record
    Value: Integer;
    Children: array of Integer;
  end;

var
  destroyed: Integer;
  animal: TAnimal;
  nodes: array of TNode;
  i, j: Integer;
  ch: Char;
  kinds: string;
  matrix: array[1..3] of array[1..3] of Char;

constructor TAnimal.Create(const AName: string; ALegs: Integer);
begin
  Name := AName;
  Legs := ALegs;
end;

function TAnimal.Speak: string;
begin
  Result := '...';
end;

destructor TAnimal.Destroy;
begin
  Inc(destroyed);
  inherited;
end;

constructor TDog.Create(const AName: string; ALegs: Integer);
begin
  inherited;
  Name := 'Dog ' + Name;
end;

function TDog.Speak: string;
begin
  Result := 'Woof (' + inherited Speak + ')';
end;

function Kind(c: Char): string;
begin
  case c of
    'a', 'e', 'i', 'o', 'u': Result := 'vowel';
    'b'..'d', 'f'..'h': Result := 'early';
    '0'..'9': Result := 'digit';
  else
    Result := 'other';
  end;
end;

begin
  destroyed := 0;
  animal := TDog.Create('Rex', 4);
  with animal do
  begin
    WriteLn(Name, ' ', Legs, ' ', Speak);
    Legs := 3;
  end;
  WriteLn(animal.Legs);
  animal.Free;
  animal := TAnimal.Create('Cat', 4);
  WriteLn(animal.Speak);
  animal.Free;
  WriteLn('destroyed ', destroyed);
  kinds := '';
  for ch in 'a1cz' do
    kinds := kinds + Kind(ch) + ' ';
  WriteLn(kinds);
  SetLength(nodes, 3);
  for i := 0 to 2 do
  begin
    nodes[i].Value := i * 10;
    SetLength(nodes[i].Children, i + 1);
    for j := 0 to i do
      nodes[i].Children[j] := i + j;
  end;
  with nodes[2] do
    Value := Value + Children[2];
  WriteLn(nodes[2].Value, ' ', Length(nodes[1].Children), ' ', nodes[1].Children[1]);
  for i := 1 to 3 do
    for j := 1 to 3 do
      if i = j then
        matrix[i][j] := 'X'
      else
        matrix[i, j] := '.';
  for i := 1 to 3 do
  begin
    for j := 1 to 3 do
      Write(matrix[i, j]);
    WriteLn;
  end;
  i := 0;
  repeat
    Inc(i);
    if i = 3 then
      Continue;
    if i > 5 then
      Break;
    Write(i);
  until False;
  WriteLn;
end.

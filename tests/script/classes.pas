program Classes;
uses SysUtils;

type
  TShape = class
  private
    FName: string;
  public
    constructor Create(const AName: string);
    function Area: Double; virtual;
    function Describe: string;
    property Name: string read FName write FName;
  end;

  TRect = class(TShape)
  private
    FW, FH: Double;
  public
    constructor Create(W, H: Double);
    function Area: Double; override;
  end;

  TSquare = class(TRect)
  public
    constructor Create(Side: Double);
    function Area: Double; override;
  end;

  TCounter = class
  private
    FCount: Integer;
    function GetDouble: Integer;
    procedure SetCount(Value: Integer);
  public
    procedure Increment;
    property Count: Integer read FCount write SetCount;
    property DoubleCount: Integer read GetDouble;
  end;

  EShapeError = class(Exception);

constructor TShape.Create(const AName: string);
begin
  FName := AName;
end;

function TShape.Area: Double;
begin
  Result := 0;
end;

function TShape.Describe: string;
begin
  Result := FName + ' ' + FloatToStr(Area);
end;

constructor TRect.Create(W, H: Double);
begin
  inherited Create('rect');
  FW := W;
  FH := H;
end;

function TRect.Area: Double;
begin
  Result := FW * FH;
end;

constructor TSquare.Create(Side: Double);
begin
  inherited Create(Side, Side);
  Name := 'square';
end;

function TSquare.Area: Double;
begin
  Result := inherited Area;
end;

function TCounter.GetDouble: Integer;
begin
  Result := FCount * 2;
end;

procedure TCounter.SetCount(Value: Integer);
begin
  if Value < 0 then
    raise EShapeError.Create('negative count');
  FCount := Value;
end;

procedure TCounter.Increment;
begin
  Inc(FCount);
end;

var
  shapes: array of TShape;
  s: TShape;
  counter: TCounter;
  i: Integer;

begin
  SetLength(shapes, 3);
  shapes[0] := TShape.Create('blob');
  shapes[1] := TRect.Create(2, 3);
  shapes[2] := TSquare.Create(4);
  for s in shapes do
    WriteLn(s.Describe, ' ', s is TRect, ' ', s.ClassName);
  WriteLn((shapes[2] as TRect).Area:0:1);
  counter := TCounter.Create;
  try
    for i := 1 to 5 do
      counter.Increment;
    WriteLn(counter.Count, ' ', counter.DoubleCount);
    counter.Count := 10;
    WriteLn(counter.Count);
    try
      counter.Count := -1;
    except
      on E: EShapeError do
        WriteLn('error: ', E.Message);
    end;
  finally
    counter.Free;
  end;
  for i := 1 to High(shapes) do
    shapes[i].Free;
  s := nil;
  WriteLn(Assigned(s), ' ', Assigned(shapes[0]));
  FreeAndNil(shapes[0]);
  WriteLn(Assigned(shapes[0]));
  s.Free;
end.

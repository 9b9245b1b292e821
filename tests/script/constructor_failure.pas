program ConstructorFailure;
{ A constructor that raises runs the destructor of the half-built object before the
  exception goes on; the variable it was to be assigned to keeps its value. }
uses SysUtils;

type
  TPart = class
    Name: string;
    constructor Create(const AName: string; Broken: Boolean);
    destructor Destroy; override;
  end;

  TBase = class
    Tag: string;
    constructor Create(const ATag: string; Broken: Boolean);
    destructor Destroy; override;
  end;

  TMachine = class(TBase)
    Engine, Wheel: TPart;
    constructor Create(Stage: Integer);
    destructor Destroy; override;
  end;

  TSafe = class
    Note: string;
    constructor Create;
    destructor Destroy; override;
  end;

constructor TPart.Create(const AName: string; Broken: Boolean);
begin
  inherited Create;
  Name := AName;
  if Broken then
    raise Exception.Create('part ' + AName + ' is broken');
  WriteLn('  part ', Name, ' made');
end;

destructor TPart.Destroy;
begin
  WriteLn('  part ', Name, ' destroyed');
  inherited;
end;

constructor TBase.Create(const ATag: string; Broken: Boolean);
begin
  inherited Create;
  Tag := ATag;
  if Broken then
    raise EConvertError.Create('base ' + ATag + ' failed');
end;

destructor TBase.Destroy;
begin
  WriteLn('  base ', Tag, ' destroyed');
  inherited;
end;

constructor TMachine.Create(Stage: Integer);
begin
  inherited Create('m' + IntToStr(Stage), Stage = 0);
  Engine := TPart.Create('engine', Stage = 1);
  Wheel := TPart.Create('wheel', Stage = 2);
  if Stage = 3 then
    raise Exception.Create('machine refused');
  WriteLn('  machine ', Tag, ' built');
end;

destructor TMachine.Destroy;
begin
  WriteLn('  machine ', Tag, ' destroyed, engine assigned: ', Assigned(Engine),
    ', wheel assigned: ', Assigned(Wheel));
  Wheel.Free;
  Engine.Free;
  inherited;
end;

constructor TSafe.Create;
begin
  inherited Create;
  try
    raise Exception.Create('handled inside');
  except
    on E: Exception do
      Note := E.Message;
  end;
end;

destructor TSafe.Destroy;
begin
  WriteLn('  safe destroyed');
  inherited;
end;

var
  Stage: Integer;
  M: TMachine;
  S: TSafe;

begin
  for Stage := 0 to 4 do
  begin
    WriteLn('stage ', Stage);
    M := nil;
    try
      M := TMachine.Create(Stage);
      WriteLn('  got ', M.Tag);
      M.Free;
    except
      on E: Exception do
        WriteLn('  ', E.ClassName, ': ', E.Message, ', result assigned: ', Assigned(M));
    end;
  end;
  S := TSafe.Create;
  WriteLn('safe: ', S.Note);
  S.Free;
end.

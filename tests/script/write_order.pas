program WriteOrder;
{ Write and WriteLn write each argument before they evaluate the next one, as Free Pascal
  does: an argument that raises leaves the ones before it written, and an argument that
  writes by itself appears after them. Enumerations in a width are padded on the right. }
uses SysUtils;

type
  TState = (stIdle, stRunning, stDone);

var
  Calls: Integer;
  State: TState;

function Checked(Value: Integer): Integer;
begin
  Inc(Calls);
  if Value < 0 then
    raise ERangeError.CreateFmt('negative: %d', [Value]);
  Result := Value;
end;

function Noisy(const Text: string): string;
begin
  Write('<', Text, '>');
  Result := UpperCase(Text);
end;

begin
  Calls := 0;
  try
    WriteLn('a=', Checked(1), ' b=', Checked(-2), ' c=', Checked(3));
  except
    on E: ERangeError do
      WriteLn('| caught: ', E.Message, ' after ', Calls, ' calls');
  end;
  try
    Write('x', Checked(-1));
  except
    on E: Exception do
      WriteLn('| ', E.ClassName);
  end;
  WriteLn('first ', Noisy('inner'), ' last');
  WriteLn(Noisy('one'), Noisy('two'));
  WriteLn('[', Checked(7):4, '][', Noisy('w'):3, ']');
  for State := Low(TState) to High(TState) do
    WriteLn('[', State:10, '][', State:3, '][', State, '][', State:-4, ']');
  State := stDone;
  Write(State:12);
  WriteLn('|', Ord(State):3, '|', True:6, '|', 'txt':5, '|');
end.

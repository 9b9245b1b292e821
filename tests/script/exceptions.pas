program Exceptions;
uses SysUtils;

var
  log: string;
  i, zero: Integer;
  arr: array of Integer;

procedure Check(n: Integer);
begin
  if n < 0 then
    raise Exception.Create('negative: ' + IntToStr(n));
  if n = 0 then
    raise EConvertError.CreateFmt('zero at %d', [n]);
  log := log + IntToStr(n);
end;

procedure Nested;
begin
  try
    try
      Check(-1);
    finally
      log := log + '[finally]';
    end;
  except
    on E: EConvertError do
      log := log + '[wrong]';
    on E: Exception do
    begin
      log := log + '[' + E.Message + ']';
      raise;
    end;
  end;
end;

function Safe(n: Integer): string;
begin
  try
    Check(n);
    Result := 'ok';
  except
    on E: EConvertError do
      Result := 'convert:' + E.Message;
    else
      Result := 'other';
  end;
end;

function WithFinally: Integer;
begin
  Result := 1;
  try
    Result := 2;
    Exit;
  finally
    log := log + '[exit-finally]';
  end;
end;

begin
  log := '';
  try
    Nested;
  except
    on E: Exception do
      log := log + '[outer:' + E.ClassName + ']';
  end;
  WriteLn(log);
  WriteLn(Safe(5), ' ', Safe(0), ' ', Safe(-3));
  log := '';
  WriteLn(WithFinally, ' ', log);
  zero := 0;
  try
    i := 10 div zero;
    WriteLn('not reached ', i);
  except
    on E: EDivByZero do
      WriteLn('div: ', E.ClassName, ' ', E is EIntError);
  end;
  SetLength(arr, 3);
  try
    arr[3] := 1;
  except
    on E: ERangeError do
      WriteLn('range: ', E.ClassName);
  end;
  try
    log := 'abc';
    WriteLn(log[4]);
  except
    on E: ERangeError do
      WriteLn('string range');
  end;
  try
    raise EConvertError.Create('custom');
  except
    on E: EDivByZero do
      WriteLn('no');
    on E: Exception do
      WriteLn('caught ', E.ClassName, ': ', E.Message);
  end;
  try
    try
      raise Exception.Create('inner');
    except
      WriteLn('plain except');
      raise;
    end;
  except
    on E: Exception do
      WriteLn('re-raised ', E.Message);
  end;
  for i := 1 to 3 do
  begin
    try
      if i = 2 then
        Continue;
      Write(i, ' ');
    finally
      Write('f', i, ' ');
    end;
  end;
  WriteLn;
end.

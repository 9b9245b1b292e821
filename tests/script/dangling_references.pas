{ engine-only }
program DanglingReferences;
{ Code that frees what a var parameter or a "with" refers to: undefined in Delphi, here the
  write goes to the storage that was let go, and nothing crashes. }
type
  TItem = record
    Value: Integer;
  end;
  TBox = class
    Field: Integer;
  end;
var
  numbers: array of Integer;
  items: array of TItem;
  box: TBox;

procedure EmptyNumbersThenSet(var x: Integer);
begin
  SetLength(numbers, 0);
  x := 1;
end;

procedure EmptyItemsThenSet(var x: Integer);
begin
  SetLength(items, 0);
  x := 2;
end;

procedure DropBoxThenSet(var x: Integer);
begin
  box := nil;
  x := 3;
end;

begin
  SetLength(numbers, 3);
  EmptyNumbersThenSet(numbers[1]);
  WriteLn('numbers ', Length(numbers));
  SetLength(items, 2);
  EmptyItemsThenSet(items[1].Value);
  WriteLn('items ', Length(items));
  SetLength(items, 2);
  with items[0] do
  begin
    SetLength(items, 0);
    Value := 4;
  end;
  WriteLn('with ', Length(items));
  box := TBox.Create;
  DropBoxThenSet(box.Field);
  WriteLn('box ', Assigned(box));
end.

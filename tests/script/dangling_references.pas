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
  TOwner = class
    Item: TItem;
    Count: Integer;
  end;
var
  numbers: array of Integer;
  items: array of TItem;
  box: TBox;
  owner, other: TOwner;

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

{ The object is freed while the address of one of its fields is in use; a new object
  may take the memory the freed one had. }
procedure FreeOwnerThenSet(var x: Integer);
begin
  owner.Free;
  other := TOwner.Create;
  x := 5;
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
  owner := TOwner.Create;
  FreeOwnerThenSet(owner.Count);
  WriteLn('freed owner, other ', other.Count);
  other.Free;
  owner := TOwner.Create;
  FreeOwnerThenSet(owner.Item.Value);
  WriteLn('freed owner, other ', other.Item.Value);
  other.Free;
  owner := TOwner.Create;
  with owner.Item do
  begin
    owner.Free;
    other := TOwner.Create;
    Value := 6;
  end;
  WriteLn('with freed owner, other ', other.Item.Value);
  other.Free;
  owner := TOwner.Create;
  try
    with owner do
    begin
      owner.Free;
      Count := 7;
    end;
  except
    on E: EAccessViolation do WriteLn('with over the freed owner: ', E.Message);
  end;
end.

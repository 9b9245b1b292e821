program References;
// A var parameter bound to a field or an element keeps referring to the variable when the
// whole record or array is assigned in between, as records and static arrays are
// overwritten where they lie.
type
  TInner = record
    Count: Integer;
  end;
  TOuter = record
    Name: string;
    Inner: TInner;
    Values: array[0..2] of Integer;
  end;
var
  a, b: TOuter;

procedure ReplaceThenSet(var x: Integer);
begin
  a := b;
  x := 7;
end;

procedure ReplaceInnerThenSet(var x: Integer);
begin
  a.Inner := b.Inner;
  x := x + 1;
end;

procedure ReplaceNameThenAppend(var s: string);
begin
  a := b;
  s := s + '!';
end;

begin
  b.Name := 'b';
  b.Inner.Count := 10;
  b.Values[1] := 20;
  ReplaceThenSet(a.Values[2]);
  WriteLn(a.Name, ' ', a.Values[1], ' ', a.Values[2]);
  ReplaceInnerThenSet(a.Inner.Count);
  WriteLn(a.Inner.Count, ' ', b.Inner.Count);
  ReplaceNameThenAppend(a.Name);
  WriteLn(a.Name, ' ', b.Name);
  with a do
  begin
    a := b;
    Inner.Count := 99;
  end;
  WriteLn(a.Inner.Count, ' ', b.Inner.Count);
end.

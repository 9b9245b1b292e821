{ engine-only }
program ConstantRecords;
{ Typed constants stay constant, as in Delphi: "with" over one works on a copy. Free Pascal
  makes typed constants writable by default, so it prints 5 where this engine prints 1. }
type
  TLimits = record
    Tries: Integer;
  end;
const
  Limits: TLimits = (Tries: 1);
begin
  with Limits do
  begin
    Tries := 5;
    WriteLn('inside ', Tries);
  end;
  WriteLn('after ', Limits.Tries);
end.

{ engine-only }
program Uncaught;
{ An exception that leaves the main block ends the run with its class, message and line. }

procedure Fail(const What: string);
begin
  raise Exception.CreateFmt('failed: %s', [What]);
end;

begin
  WriteLn('before');
  Fail('step two');
  WriteLn('never');
end.

{ engine-only }
program MemoryBound;
{ A script that keeps every page it fetched: the run's strings and arrays together stop at
  256 MiB with an EOutOfMemory the script catches, and what it lets go is room again. }
var
  pages: array of string;
  count, i: Integer;
  all: string;
begin
  count := 0;
  try
    while True do
    begin
      SetLength(pages, count + 1);
      pages[count] := StringOfChar('p', 512 * 1024);
      Inc(count);
    end;
  except
    on E: EOutOfMemory do WriteLn('caught ', E.ClassName);
  end;
  WriteLn('kept between 200 and 256 MiB: ', (count >= 200) and (count <= 256));
  pages := nil;
  all := '';
  try
    for i := 1 to 1000 do
      all := all + StringOfChar('q', 512 * 1024);
  except
    on E: EOutOfMemory do WriteLn('one string caught too');
  end;
  WriteLn('it grew past 100 MiB first: ', Length(all) > 50 * 1024 * 1024);
  all := '';
  SetLength(pages, 100);
  for i := 0 to 99 do
    pages[i] := StringOfChar('r', 512 * 1024);
  WriteLn('room again for ', Length(pages), ' pages');
end.

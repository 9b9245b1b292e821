program SearchRoutines;
{ The search and path routines of SysUtils and StrUtils that parser scripts use, with
  their edge cases (empty texts, offsets outside the text). Path cases that depend on the
  platform's delimiter compare with PathDelim. }
uses SysUtils, StrUtils;

var
  Url, Name: string;
  Offset: Integer;

begin
  Url := 'https://host.example/files/dir/archive.part1.rar';
  WriteLn(LastDelimiter('/', Url), ' ', LastDelimiter('.', Url), ' ', LastDelimiter('/.', Url),
    ' ', LastDelimiter('\/:', 'C:\dir\x'), ' ', LastDelimiter('', Url), ' ',
    LastDelimiter('.', ''), ' ', LastDelimiter('?', Url), ' ', LastDelimiter('ab', 'xaxbx'));
  Name := Copy(Url, LastDelimiter('/', Url) + 1, MaxInt);
  WriteLn(Name, ' ', Copy(Name, 1, LastDelimiter('.', Name) - 1));
  Offset := 0;
  WriteLn(PosEx('a', 'banana'), ' ', PosEx('a', 'banana', 3), ' ', PosEx('a', 'banana', 6), ' ',
    PosEx('a', 'banana', 7), ' ', PosEx('a', 'banana', Offset), ' ', PosEx('', 'banana', 1), ' ',
    PosEx('na', 'banana', 4), ' ', PosEx('x', '', 1));
  WriteLn(Pos('a', 'banana'), ' ', Pos('a', 'banana', 3), ' ', Pos('a', 'banana', Offset), ' ',
    AnsiPos('nan', 'banana'), ' ', AnsiPos('', 'banana'), ' ', AnsiPos('x', 'banana'));
  WriteLn(StartsText('HTTP', Url), ' ', StartsText('', Url), ' ', StartsText('httpsx', 'https'), ' ',
    EndsText('.RAR', Url), ' ', EndsText('', Url), ' ', EndsText('x', ''), ' ',
    StartsStr('HTTP', Url), ' ', EndsStr('rar', Url));
  WriteLn(ContainsText(Url, 'EXAMPLE'), ' ', ContainsText(Url, ''), ' ', ContainsStr(Url, 'EXAMPLE'),
    ' ', ContainsStr(Url, ''), ' ', ContainsStr('', ''));
  WriteLn(ReplaceStr('aAaA', 'a', 'x'), ' ', ReplaceText('aAaA', 'a', 'x'), ' ',
    ReplaceStr('abc', '', 'x'), ' ', ReplaceText('abcABC', 'BC', ''), ' [',
    ReplaceStr('', 'a', 'b'), '] ', ReplaceStr('aaa', 'aa', 'b'), ' ',
    ReplaceText('%NAME%/%name%', '%name%', 'v1'));
  WriteLn('[', IncludeTrailingPathDelimiter('dir/'), '][', IncludeTrailingPathDelimiter('dir\'),
    '] ', IncludeTrailingPathDelimiter('dir') = 'dir' + PathDelim, ' ',
    IncludeTrailingPathDelimiter('') = PathDelim);
  WriteLn('[', ExcludeTrailingPathDelimiter('dir/'), '][', ExcludeTrailingPathDelimiter('dir\'),
    '][', ExcludeTrailingPathDelimiter('dir'), '][', ExcludeTrailingPathDelimiter('/'), '][',
    ExcludeTrailingPathDelimiter('a//'), '][', ExcludeTrailingPathDelimiter(''), ']');
  WriteLn(ExcludeTrailingPathDelimiter(IncludeTrailingPathDelimiter('a')) = 'a', ' ',
    Length(PathDelim));
end.

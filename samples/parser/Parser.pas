program Parser;
// A parser script as a publisher ships it: it turns the address of a file-hosting page
// into the direct address of the update file. This sample host serves the file directly,
// so the page address is already the direct one.

function DirectFrom(const PageUrl: String): String;
begin
  Result := Trim(PageUrl);
end;

begin
  DirectUrl := DirectFrom(PatchLinks[MirrorIndex].Url);
end.

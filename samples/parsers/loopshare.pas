program LoopShareParser;
// The parser for updates hosted on LoopShare, the file-hosting site of the demo and the
// tests (served on 127.0.0.1). It walks the site as a visitor does and leaves the direct
// address of the update file in DirectUrl:
//   landing page  -> the "Free download" link
//   form page     -> sets the session cookie; a form with a hidden token
//   form posted   -> a page with the file's link (after a countdown it only asks for)
// Http keeps the session cookie, and Http is what fetches the file afterwards, so the file
// request carries it; the site refuses the file without it.
//
// On failure ParserResultCode says where the walk stopped: 1 the landing page, 2 the form
// page, 3 the page after the form.

function Found(const Page, Expr: String; Step: Integer; const What: String): String;
begin
  Result := GetDataFromShit(Page, Expr, nil);
  if Result = '' then
  begin
    ParserResultCode := Step;
    raise Exception.Create('LoopShare: ' + What + ' was not found on the page');
  end;
end;

var
  Page, FormUrl, Action, Token: String;
begin
  ParserResultCode := 1;
  Page := Http.Get(PatchLinks[MirrorIndex].Url);
  FormUrl := Found(Page, '<a id="free" href="([^"]+)"', 1, 'the download link');

  ParserResultCode := 2;
  Page := Http.Get(FormUrl);
  Action := Found(Page, '<form[^>]*action="([^"]+)"', 2, 'the download form');
  Token := Found(Page, 'name="token" value="([^"]+)"', 2, 'the form''s token');

  ParserResultCode := 3;
  StrPost.Clear;
  StrPost.Add('op=download2');
  StrPost.Add('token=' + Token);
  // The form's action is relative to the form page.
  Page := Http.Post(ExtractUrlFilePath(FormUrl) + Action, StrPost);
  DirectUrl := Found(Page, '<a id="direct" href="([^"]+)"', 3, 'the file''s link');
  ParserResultCode := 0;
end.

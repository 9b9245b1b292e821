program LoopShareCountdownParser;
// The LoopShare walk of loopshare.pas as a more careful visitor makes it: it checks that
// the site gave a session cookie before it sends the form, sends the form as multipart form
// data (the Post body the updater provides), and waits out the countdown the last page
// asks for (at most MaxWaitSeconds) before it hands the file's link on.
//
// On failure ParserResultCode says where the walk stopped: 1 the landing page, 2 the form
// page, 3 the page after the form.

const
  MaxWaitSeconds = 30;

procedure Fail(Step: Integer; const What: String);
begin
  ParserResultCode := Step;
  raise Exception.Create('LoopShare: ' + What);
end;

var
  Page, FormUrl, Action, Token: String;
  Wait: Integer;
begin
  ParserResultCode := 1;
  Page := Http.Get(PatchLinks[MirrorIndex].Url);
  FormUrl := GetDataFromShit(Page, '<a id="free" href="([^"]+)"', nil);
  if FormUrl = '' then
    Fail(1, 'the download link was not found on the page');

  ParserResultCode := 2;
  Page := Http.Get(FormUrl);
  if GetCookie(0) = nil then
    Fail(2, 'the site set no session cookie');
  Action := GetDataFromShit(Page, '<form[^>]*action="([^"]+)"', nil);
  Token := GetDataFromShit(Page, 'name="token" value="([^"]+)"', nil);
  if (Action = '') or (Token = '') then
    Fail(2, 'the download form was not found on the page');
  Post.Clear;
  Post.AddFormField('op', 'download2', 'utf-8');
  Post.AddFormField('token', Token, 'utf-8');
  Page := Http.Post(ExtractUrlFilePath(FormUrl) + Action, Post);

  ParserResultCode := 3;
  Wait := StrToIntDef(GetDataFromShit(Page, '<span id="countdown">(\d+)</span>', nil), 0);
  if Wait > MaxWaitSeconds then
    Wait := MaxWaitSeconds;
  if Wait > 0 then
    Sleep(Wait * 1000);
  DirectUrl := GetDataFromShit(Page, '<a id="direct" href="([^"]+)"', nil);
  if DirectUrl = '' then
    Fail(3, 'the file''s link was not found on the page');
  ParserResultCode := 0;
end.

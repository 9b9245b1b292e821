/*
 * Keeps the options page's state in shown_ and hands it whole to the view after a change. Prepare
 * sets the captions and loads the proxy values from the run; Enter refreshes what may have changed
 * since, the ignored versions and the size of the updates folder. What the user types travels the
 * other way: TakeOverProxy reads it from the view into shown_ and from there into the run's proxy
 * settings.
 */
#include "flows/options_page.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "flows/run_context.h"
#include "install/updates_folder.h"
#include "settings/ignored_versions.h"
#include "text/byte_size.h"
#include "text/decimal_integer.h"
#include "text/text_format.h"

namespace corvane {

std::string InvalidIntegerText(const std::string& fieldText) {
    return FormatText("'%s' is not a valid integer value", {fieldText});
}

OptionsPage::OptionsPage(RunContext& context, DialogView& view, std::string decimalSeparator)
    : context_(context), view_(view), decimalSeparator_(std::move(decimalSeparator)) {}

void OptionsPage::Prepare() {
    const TLocalizer& texts = context_.Texts();
    view_.PrepareOptionsPage({.proxyGroup = texts.ProxyGroupCapt,
                              .ignoredGroup = texts.IgnoredVerGroupCapt,
                              .updatesFolderGroup = texts.TmpDirGroupStr,
                              .mirrorGroup = texts.MirrorGroupCapt,
                              .useProxy = texts.ProxyCheckCapt,
                              .proxyIp = texts.ProxyIpCapt,
                              .proxyPort = texts.ProxyPortCapt,
                              .proxyLogin = texts.ProxyLoginCapt,
                              .proxyPass = texts.ProxyPassCapt,
                              .resetIgnored = texts.IgnoredVerRstBtnText,
                              .clearFolder = texts.TmpDirCleanBtnStr});
    const ProxySettings& proxy = context_.Proxy;
    shown_.useProxy = proxy.UseProxy;
    shown_.proxyIp = proxy.ProxyIp;
    shown_.proxyPort = std::to_string(proxy.ProxyPort);
    shown_.proxyLogin = proxy.ProxyLogin;
    shown_.proxyPass = proxy.ProxyPass;
    Push();
}

// The proxy texts are not reloaded from the run here, so values taken from the view earlier stay
// on the page.
void OptionsPage::Enter() {
    shown_.proxyEditsEnabled = shown_.useProxy;
    shown_.ignoredLines = IgnoredLines();
    shown_.resetIgnoredEnabled = context_.IgnoredVersions.Count() > 0;
    ShowFolderLine();
    Push();
}

void OptionsPage::ToggleProxy(bool checked) {
    shown_.useProxy = checked;
    shown_.proxyEditsEnabled = checked;
    Push();
}

void OptionsPage::ResetIgnoredList() {
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // arguments and hides the free function.
    corvane::ResetIgnoredList(context_.IgnoredVersions, context_.IgnoredListChanged,
                              context_.Texts().IgnoredVerEmpty);
    shown_.ignoredLines = IgnoredLines();
    Push();
}

void OptionsPage::ClearUpdatesFolder() {
    corvane::ClearUpdatesFolder(context_.Config.UpdatesDir);
    // The folder is measured again rather than taken as empty, so files that could not be removed
    // still count in the line and keep the button enabled.
    ShowFolderLine();
    Push();
}

// Copies just the fields the user can edit; captions, lists and enabled states stay as shown_ has
// them. Nothing is pushed, as the values come from the view.
void OptionsPage::TakeEdits(const OptionsValues& edited) {
    shown_.useProxy = edited.useProxy;
    shown_.proxyIp = edited.proxyIp;
    shown_.proxyPort = edited.proxyPort;
    shown_.proxyLogin = edited.proxyLogin;
    shown_.proxyPass = edited.proxyPass;
    shown_.markedMirror = edited.markedMirror;
}

std::optional<std::string> OptionsPage::TakeOverProxy() {
    TakeEdits(view_.GetOptions());
    ProxySettings& proxy = context_.Proxy;
    proxy.UseProxy = shown_.useProxy;
    proxy.ProxyIp = shown_.proxyIp;
    const std::optional<std::int32_t> port = ParseDecimalInt32(shown_.proxyPort);
    // A port that does not parse ends the takeover with the message: the proxy switch and address
    // are already the run's, while its port, login and password keep their former values.
    if (!port) {
        return InvalidIntegerText(shown_.proxyPort);
    }
    proxy.ProxyPort = *port;
    proxy.ProxyLogin = shown_.proxyLogin;
    proxy.ProxyPass = shown_.proxyPass;
    return std::nullopt;
}

// markedIndex counts from 0 into names, with -1 for no marked line; a later TakeEdits replaces it
// with the user's choice.
void OptionsPage::SetMirrors(const std::vector<std::string>& names, int markedIndex) {
    shown_.mirrorNames = names;
    shown_.markedMirror = markedIndex;
    Push();
}

void OptionsPage::SetMirrorGroupVisible(bool visible) {
    shown_.mirrorGroupVisible = visible;
    Push();
}

std::vector<std::string> OptionsPage::IgnoredLines() const {
    const std::string text =
        IgnoredListText(context_.IgnoredVersions, context_.Texts().IgnoredVerEmpty);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at each CR LF: "12\r\n15" is cut at 2, giving "12", and start moves to 4. The rest,
    // "15", is added after the loop, so a text without a break still gives one line.
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

void OptionsPage::ShowFolderLine() {
    const std::uintmax_t size = UpdatesFolderSize(context_.Config.UpdatesDir);
    // The size is capped at the largest signed value before the cast, since a larger one would
    // turn negative. The button's state below uses the uncapped size.
    const auto shown = static_cast<std::int64_t>(
        std::min<std::uintmax_t>(size, std::numeric_limits<std::int64_t>::max()));
    shown_.folderSizeText =
        FormatText(context_.Texts().TmpDirSizeStr,
                   {FormatByteSize(shown, context_.Config.Lang, decimalSeparator_)});
    shown_.clearFolderEnabled = size > 0;
}

void OptionsPage::Push() {
    view_.SetOptions(shown_);
}

}  // namespace corvane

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
    OptionsValues values = view_.GetOptions();
    values.useProxy = proxy.UseProxy;
    values.proxyIp = proxy.ProxyIp;
    values.proxyPort = std::to_string(proxy.ProxyPort);
    values.proxyLogin = proxy.ProxyLogin;
    values.proxyPass = proxy.ProxyPass;
    view_.SetOptions(values);
}

void OptionsPage::Enter() {
    OptionsValues values = view_.GetOptions();
    values.proxyEditsEnabled = values.useProxy;
    values.ignoredLines = IgnoredLines();
    values.resetIgnoredEnabled = context_.IgnoredVersions.Count() > 0;
    ShowFolderLine(values);
    view_.SetOptions(values);
}

void OptionsPage::ToggleProxy(bool checked) {
    OptionsValues values = view_.GetOptions();
    values.useProxy = checked;
    values.proxyEditsEnabled = checked;
    view_.SetOptions(values);
}

void OptionsPage::ResetIgnoredList() {
    corvane::ResetIgnoredList(context_.IgnoredVersions, context_.IgnoredListChanged,
                              context_.Texts().IgnoredVerEmpty);
    OptionsValues values = view_.GetOptions();
    values.ignoredLines = IgnoredLines();
    view_.SetOptions(values);
}

void OptionsPage::ClearUpdatesFolder() {
    corvane::ClearUpdatesFolder(context_.Config.UpdatesDir);
    OptionsValues values = view_.GetOptions();
    ShowFolderLine(values);
    view_.SetOptions(values);
}

std::optional<std::string> OptionsPage::TakeOverProxy() {
    const OptionsValues values = view_.GetOptions();
    ProxySettings& proxy = context_.Proxy;
    proxy.UseProxy = values.useProxy;
    proxy.ProxyIp = values.proxyIp;
    const std::optional<std::int32_t> port = ParseDecimalInt32(values.proxyPort);
    if (!port) {
        return InvalidIntegerText(values.proxyPort);
    }
    proxy.ProxyPort = *port;
    proxy.ProxyLogin = values.proxyLogin;
    proxy.ProxyPass = values.proxyPass;
    return std::nullopt;
}

void OptionsPage::SetMirrors(const std::vector<std::string>& names, int markedIndex) {
    OptionsValues values = view_.GetOptions();
    values.mirrorNames = names;
    values.markedMirror = markedIndex;
    view_.SetOptions(values);
}

void OptionsPage::SetMirrorGroupVisible(bool visible) {
    OptionsValues values = view_.GetOptions();
    values.mirrorGroupVisible = visible;
    view_.SetOptions(values);
}

int OptionsPage::MarkedMirror() {
    return view_.GetOptions().markedMirror;
}

std::vector<std::string> OptionsPage::IgnoredLines() const {
    const std::string text =
        IgnoredListText(context_.IgnoredVersions, context_.Texts().IgnoredVerEmpty);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

void OptionsPage::ShowFolderLine(OptionsValues& values) const {
    const std::uintmax_t size = UpdatesFolderSize(context_.Config.UpdatesDir);
    const auto shown = static_cast<std::int64_t>(
        std::min<std::uintmax_t>(size, std::numeric_limits<std::int64_t>::max()));
    values.folderSizeText =
        FormatText(context_.Texts().TmpDirSizeStr,
                   {FormatByteSize(shown, context_.Config.Lang, decimalSeparator_)});
    values.clearFolderEnabled = size > 0;
}

}  // namespace corvane

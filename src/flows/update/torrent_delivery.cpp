// The .torrent file's hand-over: onto the desktop, then to the program the user opens such
// files with.
#include <system_error>

#include "flows/dialog_presenter.h"
#include "flows/run_context.h"
#include "flows/threading/scope_exit.h"
#include "flows/update/update_flows.h"
#include "platform/user_folders.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

// The desktop, made when missing; empty when there is none to be had.
fs::path FindDesktop(const std::function<fs::path()>& desktopDir) {
    try {
        fs::path desktop = desktopDir ? desktopDir() : DesktopDir();
        std::error_code error;
        fs::create_directories(desktop, error);
        return fs::is_directory(desktop, error) ? desktop : fs::path();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void UpdateFlows::TorrentFileOpen() {
    const TLocalizer& texts = context_.Texts();
    presenter_.SetDialogBusy(true);
    bool authentic = false;
    const ScopeExit finish([&] {
        presenter_.SetLabelText(DialogLabel::Progress, texts.TorrentFinishing);
        presenter_.SetDialogBusy(false);
        if (authentic) {
            presenter_.CloseDialog();
        }
    });
    presenter_.SetLabelText(DialogLabel::Progress, texts.TorrentOpenStatus);
    const fs::path& file = context_.PatchFilePath;
    // What the host sent is checked against the signed document like any update before it
    // goes anywhere: a file of another size or digest is no .torrent of ours.
    authentic = KeepAuthenticUpdateFile();
    if (!authentic) {
        context_.LastDownloadFailed = true;
        ShowDownloadError(ChosenLinkRecord(), texts.InvalidTorrFile);
        return;
    }
    const fs::path name = file.filename();
    // Without a desktop the file stays where it was downloaded, rather than in the root of
    // some drive.
    const fs::path desktop = FindDesktop(services_.desktopDir);
    fs::path target = desktop.empty() ? file : desktop / name;
    std::error_code error;
    // A file of that name on the desktop is the user's: it stays, and is what opens. So does
    // a link of that name, which the copy below would otherwise write through.
    if (target != file && !fs::exists(fs::symlink_status(target, error))) {
        fs::rename(file, target, error);
        if (error && fs::copy_file(file, target, error)) {
            fs::remove(file, error);  // another file system: the desktop got a copy
        }
        if (!fs::exists(target, error)) {
            target = file;  // the desktop took nothing: the file is still where it came
        }
    }
    // The box says where the file really is, for the user to find it when nothing opens.
    const std::string text = target == file ? FormatText(texts.TorrentKeptMsg, {PathToUtf8(file)})
                                            : FormatText(texts.TorrentOpenMsg, {PathToUtf8(name)});
    presenter_.ShowInformation(text, texts.TorrentOpenMsgCapt, BoxOwner::Dialog);
    ShellExecuteRequest open;
    open.operation = "open";
    open.fileName = PathToUtf8(target);
    presenter_.RunShell(open);
    context_.UpdateApplied = true;
}

}  // namespace corvane

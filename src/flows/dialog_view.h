#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "flows/dialog_events.h"
#include "flows/dialog_types.h"
#include "flows/options_values.h"
#include "platform/shell_execute.h"

namespace corvane {

// What the core asks of the windows: the update dialog, the progress window of the
// launcher, the hidden main window and the boxes. The windows only draw what they are told
// and report what the user did (DialogEvents); every rule lives in the presenter. The thread
// that owns the windows makes every call; its waits and workers' calls are the UiLoop's.

// The picture in a dialog page's corner.
enum class PagePicture { Information, Exclamation, Error, Settings, Animation };

// Which window a message box belongs to.
enum class BoxOwner { MainWindow, Dialog, None };

struct WindowSize {
    int width = 0;
    int height = 0;
};

struct ScreenPoint {
    int left = 0;
    int top = 0;
};

// The fixed texts of the options page, set once before the dialog is first shown.
struct OptionsCaptions {
    std::string proxyGroup;
    std::string ignoredGroup;
    std::string updatesFolderGroup;
    std::string mirrorGroup;
    std::string useProxy;
    std::string proxyIp;
    std::string proxyPort;
    std::string proxyLogin;
    std::string proxyPass;
    std::string resetIgnored;
    std::string clearFolder;
};

class DialogView {
  public:
    virtual ~DialogView() = default;

    // Where the windows report what the user did; null: nowhere (the presenter is gone).
    virtual void AttachEvents(DialogEvents* events) = 0;

    // The dialog. Switching only shows the page: what a switch means is the presenter's.
    virtual void ShowPage(DialogPage page) = 0;
    virtual void SetPicture(DialogPage page, PagePicture picture) = 0;
    virtual void SetLabelText(DialogLabel label, const std::string& text) = 0;
    virtual void SetButtonCaption(DialogButton button, const std::string& caption) = 0;
    virtual void SetButtonVisible(DialogButton button, bool visible) = 0;
    virtual void SetButtonEnabled(DialogButton button, bool enabled) = 0;
    // Enter presses the default button while it is visible.
    virtual void SetButtonDefault(DialogButton button, bool isDefault) = 0;
    // The application's title and the captions of all its windows, together.
    virtual void SetTitle(const std::string& title) = 0;
    virtual void ShowDialog() = 0;
    virtual void HideDialog() = 0;
    // Closes the dialog for good without asking DialogEvents::OnDialogCloseAsked: the
    // presenter has already run its closing when it calls this.
    virtual void CloseDialog() = 0;
    virtual void StopDialogAnimations() = 0;
    // A disabled dialog takes no input (its buttons, links and keys) but keeps painting.
    virtual void SetDialogEnabled(bool enabled) = 0;
    // The dialog's outer size on the screen, as the system's font made it.
    virtual WindowSize DialogSize() = 0;
    // Makes the parent the dialog's owner (the dialog stays in front of it) and, when a
    // position is given, moves the dialog there instead of centring it itself.
    virtual void PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) = 0;

    // A modal box; its answer. Boxes with only an OK button answer Ok.
    virtual MessageAnswer ShowMessage(const MessageRequest& request, BoxOwner owner) = 0;
    virtual void SetFolderBrowserStatus(const std::string& text) = 0;
    // The folder the user chose, the browser opened at startFolder (an empty path: the
    // browser's own choice); nothing when the browser was cancelled.
    virtual std::optional<std::filesystem::path> BrowseForFolder(
        const std::filesystem::path& startFolder) = 0;

    // The options page: captions once (and the page scrolled to its top), then its values.
    // The presenter pushes them whole and reads them back when the page is left; meanwhile
    // the view reports what the user changes (DialogEvents::OnOptionsEdited).
    virtual void PrepareOptionsPage(const OptionsCaptions& captions) = 0;
    virtual OptionsValues GetOptions() = 0;
    virtual void SetOptions(const OptionsValues& values) = 0;

    // The launcher's progress window. CloseProgress stops its animation and closes it for
    // good.
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
    virtual void CloseProgress() = 0;
    virtual void SetProgressStatus(const std::string& text) = 0;
    virtual void SetProgressHint(const std::string& text) = 0;

    // The hidden main window: a borderless window of zero size at the centre of the desktop,
    // owner of the boxes and carrier of the close from the taskbar.
    virtual void ShowMainWindow() = 0;
    // The icon of the application's windows and taskbar button: a native icon handle the
    // platform made (an HICON on Windows), or 0 for the program's own icon.
    virtual void SetApplicationIcon(std::uintptr_t nativeIcon) = 0;
    virtual void PlayDefaultSound() = 0;
};

}  // namespace corvane

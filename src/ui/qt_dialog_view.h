#pragma once

#include <QString>
#include <QWindow>
#include <memory>
#include <string>

#include "flows/dialog_view.h"
#include "ui/events_relay.h"

namespace corvane {

class MainForm;
class MsgForm;
class ProgressForm;

// The windows of the program in Qt Widgets: the dialog, the launcher's progress window, the
// hidden main window and the boxes. Made on the thread that runs the QApplication, after it.
class QtDialogView : public DialogView {
  public:
    QtDialogView();
    ~QtDialogView() override;
    QtDialogView(const QtDialogView&) = delete;
    QtDialogView& operator=(const QtDialogView&) = delete;

    void AttachEvents(DialogEvents* events) override;

    void ShowPage(DialogPage page) override;
    void SetPicture(DialogPage page, PagePicture picture) override;
    void SetLabelText(DialogLabel label, const std::string& text) override;
    void SetButtonCaption(DialogButton button, const std::string& caption) override;
    void SetButtonVisible(DialogButton button, bool visible) override;
    void SetButtonEnabled(DialogButton button, bool enabled) override;
    void SetButtonDefault(DialogButton button, bool isDefault) override;
    void SetTitle(const std::string& title) override;
    void ShowDialog() override;
    void HideDialog() override;
    void CloseDialog() override;
    void StopDialogAnimations() override;
    void SetDialogEnabled(bool enabled) override;
    WindowSize DialogSize() override;
    void PlaceDialogOver(NativeWindow parent, std::optional<ScreenPoint> topLeft) override;

    MessageAnswer ShowMessage(const MessageRequest& request, BoxOwner owner) override;
    void SetFolderBrowserStatus(const std::string& text) override;
    std::optional<std::filesystem::path> BrowseForFolder(
        const std::filesystem::path& startFolder) override;

    void PrepareOptionsPage(const OptionsCaptions& captions) override;
    OptionsValues GetOptions() override;
    void SetOptions(const OptionsValues& values) override;

    void ShowProgress() override;
    void HideProgress() override;
    void CloseProgress() override;
    void SetProgressStatus(const std::string& text) override;
    void SetProgressHint(const std::string& text) override;

    void ShowMainWindow() override;
    void SetApplicationIcon(std::uintptr_t nativeIcon) override;
    void PlayDefaultSound() override;

    // The windows themselves, for the tests and for screenshots.
    MsgForm& Dialog() const { return *dialog_; }
    ProgressForm& Progress() const { return *progress_; }
    MainForm& Main() const { return *main_; }

  private:
    // Centres the dialog over a window of another program, when its place is known.
    void CentreOver(WId parent);

    EventsRelay events_;
    // Before the windows, so that the dialog lets go of it first.
    std::unique_ptr<QWindow> foreignParent_;
    std::unique_ptr<MainForm> main_;
    MsgForm* dialog_ = nullptr;         // owned by main_
    ProgressForm* progress_ = nullptr;  // owned by main_
    QString title_;
    QString folderBrowserStatus_;
    bool dialogShownBefore_ = false;
};

}  // namespace corvane

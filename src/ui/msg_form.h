#pragma once

#include <QDialog>
#include <array>
#include <optional>

#include "flows/dialog_events.h"
#include "flows/dialog_types.h"
#include "flows/dialog_view.h"

class QFrame;
class QPushButton;
class QStackedWidget;

namespace corvane {

class LinkLabel;
class OptionsPageWidget;
class PageScrollBox;
class PictureBox;

// The update dialog: a stack of pages without tabs, a separator and the three buttons. It
// draws what it is told and reports presses, link clicks and the close box; whether any of
// them counts is decided behind DialogEvents.
class MsgForm final : public QDialog {
    Q_OBJECT

  public:
    MsgForm(DialogEvents& events, QWidget* owner);

    void ShowPage(DialogPage page);
    DialogPage ActivePage() const;

    PictureBox& Picture(DialogPage page) const;
    PageScrollBox& ScrollBox(DialogPage page) const;
    // The label of a text page; the options page has none.
    LinkLabel& Label(DialogLabel label) const;
    // The options page's controls, made when first needed: most runs never show them, and
    // making them costs the first page's paint time. Captions and values given before then
    // wait for them.
    OptionsPageWidget& Options();
    void SetOptionCaptions(const OptionsCaptions& captions);
    void SetOptionValues(const OptionsValues& values);
    QPushButton& Button(DialogButton button) const;
    QStackedWidget& Pages() const { return *pages_; }
    QFrame& Separator() const { return *separator_; }

    // Hides the dialog for good without asking: the closing has been run already.
    void CloseForGood();
    bool ClosedForGood() const { return closedForGood_; }
    void StopAnimations();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  public slots:
    // Escape closes nothing: only the close box and the buttons close the dialog.
    void reject() override {}

  private:
    struct Page {
        QWidget* widget = nullptr;
        PictureBox* picture = nullptr;
        PageScrollBox* scrollBox = nullptr;
        LinkLabel* label = nullptr;
    };

    static constexpr std::size_t kPageCount = 6;

    Page MakePage(DialogPage page);
    const Page& PageOf(DialogPage page) const;

    DialogEvents& events_;
    QStackedWidget* pages_ = nullptr;
    std::array<Page, kPageCount> pageWidgets_{};
    OptionsPageWidget* options_ = nullptr;
    std::optional<OptionsCaptions> pendingCaptions_;
    std::optional<OptionsValues> pendingValues_;
    QFrame* separator_ = nullptr;
    std::array<QPushButton*, 3> buttons_{};
    bool closedForGood_ = false;
};

// The stack's order of the pages, which the page numbers of the core skip one of.
std::size_t PageSlot(DialogPage page);

}  // namespace corvane

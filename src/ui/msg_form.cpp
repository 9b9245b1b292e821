/*
 * Builds the fixed-size update dialog and routes its clicks and close requests to DialogEvents.
 * The constructor makes the pages in the order of kPageOrder, then the separator and the buttons;
 * the table, pageWidgets_ and the stack share one index, which PageSlot finds. The options page
 * starts as an empty scroll box, and Options() fills it when that page is shown in a visible
 * dialog or when a caller asks for it. Captions and values that arrive earlier wait in the pending
 * members.
 */
#include "ui/msg_form.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/anchor_layout.h"
#include "ui/link_label.h"
#include "ui/options_page_widget.h"
#include "ui/page_scroll_box.h"
#include "ui/picture_box.h"
#include "ui/window_fonts.h"

namespace corvane {
namespace {

// The design, in pixels at 96 dots per inch.
constexpr QSize kClientSize{440, 220};
constexpr QSize kPageSize{440, 170};
constexpr QRect kPageArea{0, 0, 440, 170};
constexpr QRect kSeparator{16, 171, 408, 2};
constexpr QRect kOptionsButton{16, 184, 73, 25};
constexpr QRect kDownloadButton{192, 184, 153, 25};
// The right edge is 351 + 73 = 424, the same as the separator's 16 + 408, which leaves a margin of
// 16 in the width of 440.
constexpr QRect kCancelOkButton{351, 184, 73, 25};
constexpr QRect kPicture{12, 9, 32, 32};
constexpr QRect kScrollBox{55, 9, 365, 147};
// The label is this much narrower than its box, which leaves room for the scroll bar.
constexpr int kLabelGap = 365 - 353;
constexpr int kWheelStep = 4;

// A page's place here is its slot in the stack and in pageWidgets_, so Progress is slot 2. The
// length must stay equal to kPageCount, as the constructor fills pageWidgets_ by looping over this
// table.
constexpr std::array<DialogPage, 6> kPageOrder = {DialogPage::Checking, DialogPage::Information,
                                                  DialogPage::Progress, DialogPage::Error,
                                                  DialogPage::Done,     DialogPage::Options};

// The result is a text page for every label, never the options page, whose label pointer stays
// null; Label() dereferences the pointer without a check and relies on this.
DialogPage PageOfLabel(DialogLabel label) {
    switch (label) {
        case DialogLabel::Checking:
            return DialogPage::Checking;
        case DialogLabel::UpdateInfo:
            return DialogPage::Information;
        case DialogLabel::Progress:
            return DialogPage::Progress;
        case DialogLabel::Error:
            return DialogPage::Error;
        case DialogLabel::Done:
            break;
    }
    return DialogPage::Done;
}

// MakePage also derives the names of the inner widgets from these, such as "errorPageBox" and
// "errorPageLabel".
const char* PageName(DialogPage page) {
    switch (page) {
        case DialogPage::Checking:
            return "checkingPage";
        case DialogPage::Information:
            return "informationPage";
        case DialogPage::Progress:
            return "progressPage";
        case DialogPage::Error:
            return "errorPage";
        case DialogPage::Done:
            return "donePage";
        case DialogPage::Options:
            break;
    }
    return "optionsPage";
}

}  // namespace

std::size_t PageSlot(DialogPage page) {
    for (std::size_t slot = 0; slot < kPageOrder.size(); ++slot) {
        if (kPageOrder[slot] == page) {
            return slot;
        }
    }
    // A page missing from the table gets the last slot, the options page, so the result can be
    // used as an index without a check.
    return kPageOrder.size() - 1;
}

// The dialog keeps a reference to events, which must therefore outlive it. CustomizeWindowHint
// drops the default window decorations, leaving the title and close button named beside it.
MsgForm::MsgForm(DialogEvents& events, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      events_(events) {
    setObjectName(QStringLiteral("msgForm"));
    setFont(WindowFont());
    setFixedSize(kClientSize);
    setSizeGripEnabled(false);

    auto* layout = new AnchorLayout(this, kClientSize);
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));
    layout->Add(pages_, kPageArea, {Anchor::Left, Anchor::Top, Anchor::Right});
    for (std::size_t slot = 0; slot < kPageOrder.size(); ++slot) {
        pageWidgets_[slot] = MakePage(kPageOrder[slot]);
        // addWidget appends, so the stack index equals the slot, and the stack becomes the owner
        // of the page, which MakePage creates without a parent.
        pages_->addWidget(pageWidgets_[slot].widget);
    }

    separator_ = new QFrame(this);
    separator_->setObjectName(QStringLiteral("separator"));
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);
    layout->Add(separator_, kSeparator, {Anchor::Left, Anchor::Right, Anchor::Bottom});

    // The inner lambda copies button because it runs long after the constructor has returned. The
    // enum's value is the index into buttons_, so it has to stay below that array's size of 3.
    const auto makeButton = [&](DialogButton button, const char* name, QRect place,
                                Anchors anchors) {
        auto* pushButton = new QPushButton(this);
        pushButton->setObjectName(QString::fromLatin1(name));
        layout->Add(pushButton, place, anchors);
        connect(pushButton, &QPushButton::clicked, this,
                [this, button] { events_.OnButtonPressed(button); });
        buttons_[static_cast<std::size_t>(button)] = pushButton;
        return pushButton;
    };
    makeButton(DialogButton::Options, "optionsButton", kOptionsButton,
               {Anchor::Left, Anchor::Bottom})
        ->hide();
    makeButton(DialogButton::Download, "downloadButton", kDownloadButton,
               {Anchor::Left, Anchor::Right, Anchor::Bottom})
        ->hide();
    // The close button takes a click but is no stop of the Tab key.
    makeButton(DialogButton::CancelOk, "cancelOkButton", kCancelOkButton,
               {Anchor::Right, Anchor::Bottom})
        ->setFocusPolicy(Qt::ClickFocus);
    // Button() dereferences the entries of buttons_, so this has to follow the makeButton calls.
    setTabOrder(&Button(DialogButton::Options), &Button(DialogButton::Download));

    // A dialog is made with its options page active.
    ShowPage(DialogPage::Options);
}

MsgForm::Page MsgForm::MakePage(DialogPage page) {
    Page made;
    made.widget = new QWidget;
    made.widget->setObjectName(QString::fromLatin1(PageName(page)));
    auto* layout = new AnchorLayout(made.widget, kPageSize);

    made.picture = new PictureBox(made.widget);
    layout->Add(made.picture, kPicture, {Anchor::Left, Anchor::Top});

    // The error page's box has no wheel handling of its own.
    made.scrollBox = new PageScrollBox(made.widget, page == DialogPage::Error ? 0 : kWheelStep);
    made.scrollBox->setObjectName(QString::fromLatin1(PageName(page)) + QStringLiteral("Box"));
    layout->Add(made.scrollBox, kScrollBox, kAnchorsAll);

    // The options page leaves here with a null label and an empty scroll box, to be filled by
    // Options().
    if (page == DialogPage::Options) {
        return made;
    }
    // The label fills the box's width but for the gap, and grows downwards with its text.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, kLabelGap, 0);
    column->setSpacing(0);
    made.label = new LinkLabel(content);
    made.label->setObjectName(QString::fromLatin1(PageName(page)) + QStringLiteral("Label"));
    column->addWidget(made.label);
    column->addStretch();
    made.scrollBox->setWidget(content);
    connect(made.label, &LinkLabel::LinkClicked, this,
            [this](const std::string& target) { events_.OnLinkClicked(target); });
    return made;
}

const MsgForm::Page& MsgForm::PageOf(DialogPage page) const {
    return pageWidgets_[PageSlot(page)];
}

// The first call builds the controls and hands them the waiting captions and values before they
// enter the scroll box; later calls return the same widget. The scroll box takes ownership of it.
OptionsPageWidget& MsgForm::Options() {
    if (options_ == nullptr) {
        options_ = new OptionsPageWidget(events_);
        if (pendingCaptions_) {
            options_->SetCaptions(*pendingCaptions_);
        }
        if (pendingValues_) {
            options_->SetValues(*pendingValues_);
        }
        pendingCaptions_.reset();
        pendingValues_.reset();
        // Made after the buttons, the page's controls join the focus ring behind them; as
        // nothing between them takes the focus, Tab still goes from the page to the buttons
        // and round to the page.
        ScrollBox(DialogPage::Options).setWidget(options_);
        // A widget put into a scroll area that is already visible stays hidden until it is shown
        // explicitly.
        options_->show();
    }
    return *options_;
}

// Before the controls exist only the latest captions are kept, a second call replacing the first.
// Afterwards they go straight to the widget. SetOptionValues works the same way.
void MsgForm::SetOptionCaptions(const OptionsCaptions& captions) {
    if (options_ == nullptr) {
        pendingCaptions_ = captions;
    } else {
        options_->SetCaptions(captions);
    }
}

void MsgForm::SetOptionValues(const OptionsValues& values) {
    if (options_ == nullptr) {
        pendingValues_ = values;
    } else {
        options_->SetValues(values);
    }
}

// While the dialog is hidden, as during construction, choosing the options page only switches the
// stack; showEvent makes the controls if that page is still active when the dialog appears.
void MsgForm::ShowPage(DialogPage page) {
    if (page == DialogPage::Options && isVisible()) {
        Options();
    }
    pages_->setCurrentIndex(static_cast<int>(PageSlot(page)));
}

// The reverse of PageSlot: a current index of 3 gives the error page. The constructor has filled
// the stack, so the index is not the -1 of an empty one.
DialogPage MsgForm::ActivePage() const {
    return kPageOrder[static_cast<std::size_t>(pages_->currentIndex())];
}

PictureBox& MsgForm::Picture(DialogPage page) const {
    return *PageOf(page).picture;
}

PageScrollBox& MsgForm::ScrollBox(DialogPage page) const {
    return *PageOf(page).scrollBox;
}

LinkLabel& MsgForm::Label(DialogLabel label) const {
    return *PageOf(PageOfLabel(label)).label;
}

QPushButton& MsgForm::Button(DialogButton button) const {
    return *buttons_[static_cast<std::size_t>(button)];
}

// The flag is set before hiding, so a close event that arrives later is accepted without asking
// the core again.
void MsgForm::CloseForGood() {
    closedForGood_ = true;
    StopAnimations();
    hide();
}

void MsgForm::StopAnimations() {
    for (const Page& page : pageWidgets_) {
        page.picture->StopForGood();
    }
}

// Makes up for a ShowPage(Options) that came while the dialog was hidden, so the controls are
// there before the first paint.
void MsgForm::showEvent(QShowEvent* event) {
    if (ActivePage() == DialogPage::Options) {
        Options();
    }
    QDialog::showEvent(event);
}

// Once the flag is set, the short circuit keeps the core from being asked twice. A refusal ignores
// the event, which leaves the dialog open and the flag unset.
void MsgForm::closeEvent(QCloseEvent* event) {
    if (closedForGood_ || events_.OnDialogCloseAsked()) {
        closedForGood_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

}  // namespace corvane

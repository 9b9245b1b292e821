/*
 * Lays out the options controls in four fixed groups and carries values both ways between them and
 * the core. SetValues writes a set of values into the controls, Values reads one back, and
 * ReportEdit sends such a snapshot after a text edit or a mirror choice; the proxy check box and
 * the two push buttons have events of their own. The signals connected are those Qt emits for the
 * user's actions and not for setters, so SetValues does not echo back as an edit. The mirror group
 * starts hidden, and FitHeight keeps the page's height in step with it.
 */
#include "ui/options_page_widget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/qt_text.h"

namespace corvane {
namespace {

// The groups: each as wide as the others, stacked at these heights of the page.
constexpr int kGroupWidth = 340;
// Each group starts 5 pixels below the one before: 0 + 130 + 5 = 135, 135 + 81 + 5 = 221 and 221 +
// 57 + 5 = 283. A new height means moving the groups below it.
constexpr QRect kProxyGroup{0, 0, kGroupWidth, 130};
constexpr QRect kIgnoredGroup{0, 135, kGroupWidth, 81};
constexpr QRect kFolderGroup{0, 221, kGroupWidth, 57};
constexpr QRect kMirrorGroup{0, 283, kGroupWidth, 75};

constexpr int kIgnoredLineHeight = 13;
// The mirror list is 45 pixels high, so three lines fit before it scrolls.
constexpr int kMirrorLineHeight = 15;
// A caption sits this far above the top of its field.
constexpr int kCaptionAbove = 16;

// Reads the field's geometry, so the field must have been placed already. For a field at y 59 the
// caption starts at 43 and is 14 high, ending 2 pixels above the field. As the caption's buddy,
// the field gets the focus when a shortcut marked by "&" in the caption is pressed.
QLabel* CaptionAbove(QWidget* group, QWidget* field) {
    auto* caption = new QLabel(group);
    caption->setGeometry(field->x(), field->y() - kCaptionAbove, field->width(), kCaptionAbove - 2);
    caption->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    caption->setBuddy(field);
    return caption;
}

QLineEdit* Field(QWidget* group, QRect rect, const char* name) {
    auto* field = new QLineEdit(group);
    field->setObjectName(QString::fromLatin1(name));
    field->setGeometry(rect);
    return field;
}

void SetTextIfChanged(QLineEdit* field, const std::string& text) {
    const QString shown = ToQString(text);
    // Setting the same text again would move the cursor of a field being typed in.
    if (field->text() != shown) {
        field->setText(shown);
    }
}

}  // namespace

// Controls are created from top to bottom, which is also Qt's default Tab order. FitHeight reads
// mirrorGroup_, so it comes after all the groups are made.
OptionsPageWidget::OptionsPageWidget(DialogEvents& events, QWidget* parent)
    : QWidget(parent), events_(events) {
    setObjectName(QStringLiteral("optionsPage"));
    MakeProxyGroup();
    MakeIgnoredGroup();
    MakeFolderGroup();
    MakeMirrorGroup();
    FitHeight();
}

void OptionsPageWidget::MakeProxyGroup() {
    proxyGroup_ = new QGroupBox(this);
    proxyGroup_->setObjectName(QStringLiteral("proxyGroup"));
    proxyGroup_->setGeometry(kProxyGroup);

    useProxy_ = new QCheckBox(proxyGroup_);
    useProxy_->setObjectName(QStringLiteral("useProxy"));
    useProxy_->move(16, 21);
    useProxy_->adjustSize();
    // clicked, unlike toggled, is not emitted by setChecked, so SetValues can set the box without
    // reporting it.
    connect(useProxy_, &QCheckBox::clicked, this,
            [this](bool checked) { events_.OnProxyToggled(checked); });

    // Both rows of fields span the same width with a gap of 6: 16 + 257 + 6 = 279 and 279 + 49 =
    // 328 here, 16 + 153 + 6 = 175 and 175 + 153 = 328 below.
    proxyIp_ = Field(proxyGroup_, {16, 59, 257, 21}, "proxyIp");
    proxyPort_ = Field(proxyGroup_, {279, 59, 49, 21}, "proxyPort");
    // Digits only; whether they make a port is the core's question.
    proxyPort_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), proxyPort_));
    proxyLogin_ = Field(proxyGroup_, {16, 100, 153, 21}, "proxyLogin");
    proxyPass_ = Field(proxyGroup_, {175, 100, 153, 21}, "proxyPass");
    proxyPass_->setEchoMode(QLineEdit::Password);
    // The property takes a character code; 42 is the asterisk, drawn for each character of the
    // password.
    proxyPass_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    // textEdited comes from the user's typing, pasting and undoing only, never from setText.
    for (QLineEdit* field : {proxyIp_, proxyPort_, proxyLogin_, proxyPass_}) {
        connect(field, &QLineEdit::textEdited, this, [this] { ReportEdit(); });
    }

    proxyIpCaption_ = CaptionAbove(proxyGroup_, proxyIp_);
    proxyPortCaption_ = CaptionAbove(proxyGroup_, proxyPort_);
    proxyLoginCaption_ = CaptionAbove(proxyGroup_, proxyLogin_);
    proxyPassCaption_ = CaptionAbove(proxyGroup_, proxyPass_);
}

void OptionsPageWidget::MakeIgnoredGroup() {
    ignoredGroup_ = new QGroupBox(this);
    ignoredGroup_->setObjectName(QStringLiteral("ignoredGroup"));
    ignoredGroup_->setGeometry(kIgnoredGroup);

    ignoredList_ = new QListWidget(ignoredGroup_);
    ignoredList_->setObjectName(QStringLiteral("ignoredList"));
    ignoredList_->setGeometry(16, 19, 194, 50);
    ignoredList_->setUniformItemSizes(true);
    ignoredList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    resetIgnored_ = new QPushButton(ignoredGroup_);
    resetIgnored_->setObjectName(QStringLiteral("resetIgnored"));
    resetIgnored_->setGeometry(216, 19, 113, 25);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter typed in a
    // proxy field could then press this one and reset the list. The clear button turns it off for
    // the same reason.
    resetIgnored_->setAutoDefault(false);
    connect(resetIgnored_, &QPushButton::clicked, this, [this] { events_.OnIgnoredListReset(); });
}

void OptionsPageWidget::MakeFolderGroup() {
    folderGroup_ = new QGroupBox(this);
    folderGroup_->setObjectName(QStringLiteral("folderGroup"));
    folderGroup_->setGeometry(kFolderGroup);

    folderSize_ = new QLabel(folderGroup_);
    folderSize_->setObjectName(QStringLiteral("folderSize"));
    folderSize_->setTextFormat(Qt::PlainText);
    // From its place to the button beside it.
    folderSize_->setGeometry(16, 23, 196, 15);

    clearFolder_ = new QPushButton(folderGroup_);
    clearFolder_->setObjectName(QStringLiteral("clearFolder"));
    clearFolder_->setGeometry(216, 18, 113, 25);
    clearFolder_->setAutoDefault(false);
    connect(clearFolder_, &QPushButton::clicked, this, [this] { events_.OnClearUpdatesFolder(); });
}

void OptionsPageWidget::MakeMirrorGroup() {
    mirrorGroup_ = new QGroupBox(this);
    mirrorGroup_->setObjectName(QStringLiteral("mirrorGroup"));
    mirrorGroup_->setGeometry(kMirrorGroup);
    // Stays hidden until SetValues is given values that ask for it.
    mirrorGroup_->hide();

    // A borderless list in the face colour with a radio mark on every line.
    mirrorBox_ = new QScrollArea(mirrorGroup_);
    mirrorBox_->setObjectName(QStringLiteral("mirrorList"));
    mirrorBox_->setGeometry(16, 20, 300, 45);
    mirrorBox_->setFrameShape(QFrame::NoFrame);
    mirrorBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mirrorBox_->setWidgetResizable(true);
    mirrorLines_ = new QWidget;
    mirrorLayout_ = new QVBoxLayout(mirrorLines_);
    mirrorLayout_->setContentsMargins(0, 0, 0, 0);
    mirrorLayout_->setSpacing(0);
    // The stretch must remain the last item: SetMirrors inserts its lines in front of it, which
    // packs them at the top instead of spreading them over the list.
    mirrorLayout_->addStretch();
    mirrorBox_->setWidget(mirrorLines_);
    // The group's own face shows through.
    mirrorBox_->viewport()->setAutoFillBackground(false);
    mirrorLines_->setAutoFillBackground(false);
    mirrorMarks_ = new QButtonGroup(this);
    mirrorMarks_->setExclusive(true);
    // A click or an arrow key of the user's; marking a line from SetValues is neither.
    connect(mirrorMarks_, &QButtonGroup::idClicked, this, [this] { ReportEdit(); });
}

void OptionsPageWidget::SetCaptions(const OptionsCaptions& captions) {
    proxyGroup_->setTitle(ToQString(captions.proxyGroup));
    ignoredGroup_->setTitle(ToQString(captions.ignoredGroup));
    folderGroup_->setTitle(ToQString(captions.updatesFolderGroup));
    mirrorGroup_->setTitle(ToQString(captions.mirrorGroup));
    useProxy_->setText(ToQString(captions.useProxy));
    // The check box is in no layout, so it has to be resized by hand or a longer caption would be
    // cut off.
    useProxy_->adjustSize();
    proxyIpCaption_->setText(ToQString(captions.proxyIp));
    proxyPortCaption_->setText(ToQString(captions.proxyPort));
    proxyLoginCaption_->setText(ToQString(captions.proxyLogin));
    proxyPassCaption_->setText(ToQString(captions.proxyPass));
    resetIgnored_->setText(ToQString(captions.resetIgnored));
    clearFolder_->setText(ToQString(captions.clearFolder));
}

// Rebuilds the full set of values from the controls, including enabled and visible states, so that
// what SetValues was given can be read back along with the user's edits.
OptionsValues OptionsPageWidget::Values() const {
    OptionsValues values;
    values.useProxy = useProxy_->isChecked();
    values.proxyIp = FromQString(proxyIp_->text());
    values.proxyPort = FromQString(proxyPort_->text());
    values.proxyLogin = FromQString(proxyLogin_->text());
    values.proxyPass = FromQString(proxyPass_->text());
    // isEnabledTo gives the field's own state up to its group, so a disabled page or dialog around
    // it does not alter the answer. One field speaks for all four, as SetValues switches them
    // together.
    values.proxyEditsEnabled = proxyIp_->isEnabledTo(proxyGroup_);
    for (int row = 0; row < ignoredList_->count(); ++row) {
        values.ignoredLines.push_back(FromQString(ignoredList_->item(row)->text()));
    }
    values.resetIgnoredEnabled = resetIgnored_->isEnabledTo(ignoredGroup_);
    values.folderSizeText = FromQString(folderSize_->text());
    values.clearFolderEnabled = clearFolder_->isEnabledTo(folderGroup_);
    // Taken from the stored names and not from the radio buttons, whose text has gone through
    // WithoutShortcuts.
    values.mirrorNames = mirrorNames_;
    // The ids are list positions, so the second mirror gives 1; with no line marked the group
    // returns -1.
    values.markedMirror = mirrorMarks_->checkedId();
    // isHidden tells whether the group itself was hidden. isVisible would also be false whenever
    // the page or the dialog is not on screen.
    values.mirrorGroupVisible = !mirrorGroup_->isHidden();
    return values;
}

// Applies a whole set of values, leaving alone the fields, list lines and mirrors that have not
// changed, so a refresh does not disturb a user who is typing or scrolling.
void OptionsPageWidget::SetValues(const OptionsValues& values) {
    useProxy_->setChecked(values.useProxy);
    SetTextIfChanged(proxyIp_, values.proxyIp);
    SetTextIfChanged(proxyPort_, values.proxyPort);
    SetTextIfChanged(proxyLogin_, values.proxyLogin);
    SetTextIfChanged(proxyPass_, values.proxyPass);
    for (QWidget* field : {proxyIp_, proxyPort_, proxyLogin_, proxyPass_}) {
        field->setEnabled(values.proxyEditsEnabled);
    }

    QStringList lines;
    for (const std::string& line : values.ignoredLines) {
        lines.append(ToQString(line));
    }
    // The counts are compared first, which ensures that item(row) exists for every row the loop
    // visits. The list is rebuilt only on a difference, as clearing it would lose the selection
    // and the scroll position.
    bool sameLines = ignoredList_->count() == lines.size();
    for (int row = 0; sameLines && row < lines.size(); ++row) {
        sameLines = ignoredList_->item(row)->text() == lines[row];
    }
    if (!sameLines) {
        ignoredList_->clear();
        for (const QString& line : lines) {
            // Constructing the item with the list as parent appends it and gives the list
            // ownership; clear() deletes it.
            auto* item = new QListWidgetItem(line, ignoredList_);
            item->setSizeHint(QSize(0, kIgnoredLineHeight));
        }
    }
    resetIgnored_->setEnabled(values.resetIgnoredEnabled);

    folderSize_->setText(ToQString(values.folderSizeText));
    clearFolder_->setEnabled(values.clearFolderEnabled);

    if (values.mirrorNames != mirrorNames_) {
        SetMirrors(values.mirrorNames);
    }
    // Has to follow SetMirrors, which deletes the old lines together with their mark.
    MarkMirror(values.markedMirror);
    if (values.mirrorGroupVisible != !mirrorGroup_->isHidden()) {
        mirrorGroup_->setVisible(values.mirrorGroupVisible);
        FitHeight();
    }
}

// Deleting a line also takes it out of the layout, so only the stretch is left and insertion can
// start again at 0. buttons() returns a list of its own, which lets the loop remove lines from the
// group as it goes.
void OptionsPageWidget::SetMirrors(const std::vector<std::string>& names) {
    for (QAbstractButton* line : mirrorMarks_->buttons()) {
        mirrorMarks_->removeButton(line);
        delete line;
    }
    mirrorNames_ = names;
    int index = 0;
    for (const std::string& name : names) {
        // A mirror's name is shown as it is written: an "&" in it is no shortcut.
        auto* line = new QRadioButton(WithoutShortcuts(name), mirrorLines_);
        line->setFixedHeight(kMirrorLineHeight);
        mirrorLayout_->insertWidget(index, line);
        // The position serves as the button's id, which is what MarkMirror looks up and Values
        // reports.
        mirrorMarks_->addButton(line, index);
        ++index;
    }
}

void OptionsPageWidget::MarkMirror(int index) {
    if (mirrorMarks_->checkedId() == index) {
        return;
    }
    if (QAbstractButton* line = mirrorMarks_->button(index)) {
        line->setChecked(true);
        return;
    }
    // No line marked: an exclusive group keeps one, so it lets go of it for a moment.
    mirrorMarks_->setExclusive(false);
    for (QAbstractButton* line : mirrorMarks_->buttons()) {
        line->setChecked(false);
    }
    mirrorMarks_->setExclusive(true);
}

// Sends all the values and not just the edited one. The control already holds its new content when
// its signal arrives, so the snapshot includes the edit.
void OptionsPageWidget::ReportEdit() {
    events_.OnOptionsEdited(Values());
}

void OptionsPageWidget::FitHeight() {
    const QRect last = mirrorGroup_->isHidden() ? kFolderGroup : kMirrorGroup;
    // QRect::bottom() is top + height - 1, hence the 1: the page is 283 + 75 = 358 high with the
    // mirror group and 221 + 57 = 278 without. The groups are placed by hand, so without this
    // minimum the resizable scroll box would squeeze the page to its own height and have nothing
    // to scroll.
    setMinimumSize(kGroupWidth, last.bottom() + 1);
}

}  // namespace corvane

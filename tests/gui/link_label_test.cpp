// The link label: a document's text can never become other rich text than the label's own
// tags, a click reports the target the mark-up wrote, and a link is blue, purple under the
// mouse and red once clicked.
#include "ui/link_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "gui/recording_events.h"
#include "ui/msg_form.h"

namespace corvane {
namespace {

// What the label draws: its text read back as a document.
struct Drawn {
    QString plain;
    int images = 0;
    QStringList anchors;
};

Drawn Draw(const LinkLabel& label) {
    QTextDocument document;
    document.setHtml(label.text());
    Drawn drawn{document.toPlainText(), 0, {}};
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat()) {
                ++drawn.images;
            }
            if (format.isAnchor()) {
                drawn.anchors.append(format.anchorHref());
            }
        }
    }
    return drawn;
}

void MoveMouse(QWidget& widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

TEST(LinkLabel, MarkUpOfAnyOtherKindShowsAsText) {
    LinkLabel label;
    label.SetMarkup(
        "<img src=\"/usr/share/pixmaps/debian-logo.png\"> <a href=\"http://x.invalid/\">a</a> "
        "<style>*{color:red}</style><link=http://ok.invalid/>ok</link>");
    const Drawn drawn = Draw(label);
    EXPECT_EQ(drawn.images, 0);
    EXPECT_TRUE(drawn.plain.contains("<img src=\"/usr/share/pixmaps/debian-logo.png\">"))
        << drawn.plain.toStdString();
    EXPECT_TRUE(drawn.plain.contains("<a href=\"http://x.invalid/\">a</a>"));
    EXPECT_TRUE(drawn.plain.contains("<style>"));
    EXPECT_EQ(drawn.anchors, QStringList{"#0"}) << "the one link points at its index";
    EXPECT_EQ(label.textFormat(), Qt::RichText);
    EXPECT_FALSE(label.openExternalLinks());
}

class LinkClickTest : public ::testing::Test {
  protected:
    testing::RecordingEvents events;
    MsgForm form{events, nullptr};
    LinkLabel& label = form.Label(DialogLabel::Done);

    void SetUp() override {
        form.ShowPage(DialogPage::Done);
        form.show();
        // The link comes first, so that it lies under the label's top left corner.
        label.SetMarkup(
            "<link=http://mirror.invalid/a?b=1&amp;c=2>Open the page</link> and "
            "read it.");
        QApplication::processEvents();
    }

    QPoint OnLink() const { return {4, label.fontMetrics().height() / 2}; }
    QPoint OffLink() const { return {label.width() - 4, label.height() - 2}; }
    bool Looks(const char* colour) const { return label.text().contains(colour); }
};

TEST_F(LinkClickTest, AClickReportsTheTargetTheMarkUpWrote) {
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, OnLink());
    EXPECT_EQ(events.calls, std::vector<std::string>{"Link http://mirror.invalid/a?b=1&c=2"});
}

TEST_F(LinkClickTest, ALinkIsBluePurpleUnderTheMouseAndRedOnceClicked) {
    EXPECT_TRUE(Looks("#0000ff"));
    MoveMouse(label, OnLink());
    EXPECT_TRUE(Looks("#800080"));
    MoveMouse(label, OffLink());
    EXPECT_TRUE(Looks("#0000ff"));

    MoveMouse(label, OnLink());
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, OnLink());
    EXPECT_TRUE(Looks("#800080")) << "under the mouse, the link is purple even once clicked";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_TRUE(Looks("#ff0000"));

    label.SetMarkup("<link=other>Another link</link>");
    EXPECT_TRUE(Looks("#0000ff")) << "a new text's links are new links";
}

TEST_F(LinkClickTest, AClickBesideTheLinkReportsNothing) {
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, OffLink());
    EXPECT_TRUE(events.calls.empty());
}

}  // namespace
}  // namespace corvane

/*
 * Shows label markup as rich text whose links change their look when hovered or visited. The mouse
 * handlers change hovered_ and visited_, and Render then rebuilds the HTML and targets_ from
 * markup_. An activated anchor is turned back into a link index, which picks the target that
 * LinkClicked reports.
 */
#include "ui/link_label.h"

#include "text/label_rich_text.h"
#include "ui/qt_text.h"

namespace corvane {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::RichText);
    // Qt then reports a click through linkActivated instead of opening the address itself.
    setOpenExternalLinks(false);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(this, &QLabel::linkHovered, this, &LinkLabel::OnLinkHovered);
    connect(this, &QLabel::linkActivated, this, &LinkLabel::OnLinkActivated);
}

void LinkLabel::SetMarkup(const std::string& markup) {
    // Setting the same text again keeps the visited marks and the hover.
    if (markup == markup_) {
        return;
    }
    markup_ = markup;
    // Links of another text are other links.
    visited_.clear();
    hovered_ = -1;
    Render();
}

void LinkLabel::Render() {
    const LabelRichText rich = RichTextFromLabelMarkup(markup_, [this](std::size_t index) {
        // Hovering wins over visited; -1 matches no link.
        if (static_cast<int>(index) == hovered_) {
            return LinkLook::Hovered;
        }
        return visited_.contains(index) ? LinkLook::Visited : LinkLook::Normal;
    });
    // Targets and HTML come from the same pass, so their indexes agree.
    targets_ = rich.targets;
    setText(ToQString(rich.html));
}

void LinkLabel::OnLinkHovered(const QString& anchor) {
    const int index = LinkIndexFromAnchor(FromQString(anchor));
    if (index != hovered_) {
        hovered_ = index;
        Render();
    }
}

void LinkLabel::OnLinkActivated(const QString& anchor) {
    const int index = LinkIndexFromAnchor(FromQString(anchor));
    if (index < 0 || static_cast<std::size_t>(index) >= targets_.size()) {
        return;
    }
    const auto link = static_cast<std::size_t>(index);
    // A copy, because Render replaces targets_ and would leave a reference dangling.
    const std::string target = targets_[link];
    // The insertion succeeds only on a link's first click, so later clicks skip the rebuild but
    // are still reported.
    if (visited_.insert(link).second) {
        Render();
    }
    emit LinkClicked(target);
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    if (hovered_ != -1) {
        hovered_ = -1;
        Render();
    }
}

}  // namespace corvane

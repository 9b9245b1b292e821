/*
 * Works out where each control goes from its design rectangle and the parent's growth over the
 * design size. setGeometry sends every entry through Place, which treats the two axes separately
 * with PlaceOnAxis. The start is always the stored design rectangle, not the current one, so
 * rounding does not add up over repeated resizes.
 */
#include "ui/anchor_layout.h"

#include <QWidget>
#include <algorithm>

namespace corvane {
namespace {

// One axis of a placement: the start and length of a control on a parent that grew by
// `growth` along it.
std::pair<int, int> PlaceOnAxis(int start, int length, int growth, bool nearAnchored,
                                bool farAnchored) {
    // The stretched length stops at 0: a length of 50 in a parent that shrank by 80 gives 0, not
    // -30.
    if (nearAnchored && farAnchored) {
        return {start, std::max(0, length + growth)};
    }
    if (farAnchored) {
        // A start of 300 in a parent that grew by 100 becomes 400, so the distance to the far edge
        // stays the same.
        return {start + growth, length};
    }
    if (nearAnchored) {
        return {start, length};
    }
    // Half the growth keeps the offset from the middle, give or take the rounding: a start of 100
    // with growth 31 becomes 115.
    return {start + growth / 2, length};
}

}  // namespace

AnchorLayout::AnchorLayout(QWidget* parent, QSize designSize)
    : QLayout(parent), designSize_(designSize) {
    setContentsMargins(0, 0, 0, 0);
}

AnchorLayout::~AnchorLayout() {
    // QLayout leaves its items to the derived class. Deleting a QWidgetItem does not delete its
    // widget, which belongs to its parent.
    for (const Entry& entry : entries_) {
        delete entry.item;
    }
}

void AnchorLayout::Add(QWidget* widget, QRect designRect, Anchors anchors) {
    // Makes the widget a child of the layout's parent, so that the design rectangle is read in
    // that parent's coordinates.
    addChildWidget(widget);
    entries_.push_back({new QWidgetItem(widget), designRect, anchors});
    // Gives the widget its design place at once, before the first layout pass.
    widget->setGeometry(designRect);
    invalidate();
}

QRect AnchorLayout::Place(QRect designRect, Anchors anchors, QSize designSize, QSize size) {
    const auto [left, width] =
        PlaceOnAxis(designRect.left(), designRect.width(), size.width() - designSize.width(),
                    anchors.testFlag(Anchor::Left), anchors.testFlag(Anchor::Right));
    const auto [top, height] =
        PlaceOnAxis(designRect.top(), designRect.height(), size.height() - designSize.height(),
                    anchors.testFlag(Anchor::Top), anchors.testFlag(Anchor::Bottom));
    return {left, top, width, height};
}

void AnchorLayout::addItem(QLayoutItem* item) {
    // An item added the generic way stays where it is and keeps to the top left.
    const QRect rect = item->widget() != nullptr ? item->widget()->geometry() : item->geometry();
    entries_.push_back({item, rect, {Anchor::Left, Anchor::Top}});
}

int AnchorLayout::count() const {
    return static_cast<int>(entries_.size());
}

QLayoutItem* AnchorLayout::itemAt(int index) const {
    // Qt walks a layout by index until it gets null, so an index past the end must be answered and
    // not asserted.
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    return entries_[static_cast<std::size_t>(index)].item;
}

QLayoutItem* AnchorLayout::takeAt(int index) {
    if (index < 0 || index >= count()) {
        return nullptr;
    }
    QLayoutItem* item = entries_[static_cast<std::size_t>(index)].item;
    // Once its entry is gone, the destructor no longer deletes the item; it belongs to the caller.
    entries_.erase(entries_.begin() + index);
    return item;
}

QSize AnchorLayout::sizeHint() const {
    return designSize_;
}

QSize AnchorLayout::minimumSize() const {
    // Lets the parent shrink below the design size, where the growth in Place turns negative.
    return {0, 0};
}

void AnchorLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    for (const Entry& entry : entries_) {
        // Place assumes a parent starting at 0,0; the shift moves the result to where the layout's
        // rectangle really begins.
        const QRect placed = Place(entry.designRect, entry.anchors, designSize_, rect.size())
                                 .translated(rect.topLeft());
        // Straight to the widget: a layout item skips hidden widgets.
        if (QWidget* widget = entry.item->widget()) {
            widget->setGeometry(placed);
        } else {
            entry.item->setGeometry(placed);
        }
    }
}

}  // namespace corvane

#pragma once

#include <QFlags>
#include <QLayout>
#include <QRect>
#include <QSize>
#include <vector>

namespace corvane {

// The edges of its parent that a control keeps its distance to when the parent changes size.
enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

inline constexpr Anchors kAnchorsAll = {Anchor::Left, Anchor::Top, Anchor::Right, Anchor::Bottom};

// Places each widget where the window's design puts it, for a parent of the design size,
// and moves or stretches it with the edges it is anchored to when the parent's size
// differs: anchored to both opposite edges it stretches, to one it keeps that distance, to
// neither it keeps its place relative to the middle. Hidden widgets are placed too, so they
// show where they belong.
class AnchorLayout final : public QLayout {
  public:
    AnchorLayout(QWidget* parent, QSize designSize);
    ~AnchorLayout() override;
    AnchorLayout(const AnchorLayout&) = delete;
    AnchorLayout& operator=(const AnchorLayout&) = delete;

    void Add(QWidget* widget, QRect designRect, Anchors anchors);

    // Where a widget of designRect goes in a parent of the given size.
    static QRect Place(QRect designRect, Anchors anchors, QSize designSize, QSize size);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

  private:
    struct Entry {
        QLayoutItem* item;
        QRect designRect;
        Anchors anchors;
    };

    QSize designSize_;
    std::vector<Entry> entries_;
};

}  // namespace corvane

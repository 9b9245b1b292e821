#pragma once

#include <QLabel>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

namespace corvane {

// A label that draws the label mark-up of the core's texts: its own few tags, links blue,
// purple under the mouse and red once clicked; everything else is text. A click reports the
// link's target as the mark-up wrote it, never an address the rich text engine read.
class LinkLabel final : public QLabel {
    Q_OBJECT

  public:
    explicit LinkLabel(QWidget* parent = nullptr);

    void SetMarkup(const std::string& markup);
    const std::string& Markup() const { return markup_; }

  signals:
    void LinkClicked(const std::string& target);

  protected:
    void leaveEvent(QEvent* event) override;

  private:
    void Render();
    void OnLinkHovered(const QString& anchor);
    void OnLinkActivated(const QString& anchor);

    std::string markup_;
    std::vector<std::string> targets_;
    std::set<std::size_t> visited_;
    int hovered_ = -1;
};

}  // namespace corvane

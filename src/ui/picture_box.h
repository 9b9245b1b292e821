#pragma once

#include <QLabel>
#include <QMovie>
#include <memory>
#include <optional>

#include "flows/dialog_view.h"

namespace corvane {

// A picture of the windows, stretched to its box: a still one or the busy animation. The
// animation runs only while the box is on the screen, and not at all once stopped for good.
// A picture is read when its box first shows: of the six pages' pictures a run shows one or
// two, and reading them all would delay the dialog's first paint.
class PictureBox final : public QLabel {
    Q_OBJECT

  public:
    explicit PictureBox(QWidget* parent = nullptr);
    ~PictureBox() override;
    PictureBox(const PictureBox&) = delete;
    PictureBox& operator=(const PictureBox&) = delete;

    void SetPicture(PagePicture picture);
    void StopForGood();

    // For the tests: the animation shown, if any (none before the box first showed).
    const QMovie* Animation() const { return movie_.get(); }

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Load();

    std::optional<PagePicture> wanted_;
    bool loaded_ = false;
    std::unique_ptr<QMovie> movie_;
    bool stopped_ = false;
};

// Where the program keeps a picture among its resources.
QString PictureResource(PagePicture picture);

}  // namespace corvane

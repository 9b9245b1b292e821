#pragma once

namespace corvane {

// The work that the dialog starts but that lives in its own flows: the download with the
// installation or the .torrent delivery, and the integration into the repack. The
// presenter calls these on the windows' thread and never twice at once; each runs to its
// end (waiting for its workers with UiLoop::WaitUntil, so the dialog's events keep
// coming) and switches pages only through the presenter.
class UpdateActions {
  public:
    virtual ~UpdateActions() = default;

    // The download button on the update or the error page with an update available.
    virtual void DownloadAndInstall() = 0;
    // The "wnd:integrate" link of the done page.
    virtual void Integrate() = 0;
};

}  // namespace corvane

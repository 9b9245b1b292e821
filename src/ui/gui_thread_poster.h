#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>

namespace corvane {

// Hands functions from any thread to the windows' thread, where its event loop runs them.
// Made on that thread, and detached there. Once Detach() was called, nothing more is
// handed over, so a late worker never posts to windows that no longer exist.
class GuiThreadPoster {
  public:
    static std::shared_ptr<GuiThreadPoster> Make();

    GuiThreadPoster(const GuiThreadPoster&) = delete;
    GuiThreadPoster& operator=(const GuiThreadPoster&) = delete;
    ~GuiThreadPoster();

    void Post(std::function<void()> fn);
    void Detach();

  private:
    GuiThreadPoster();

    std::mutex mutex_;
    std::unique_ptr<QObject> receiver_;
};

}  // namespace corvane

#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace corvane {

// One worker's "stop": the user interface sets it (Cancel, close, Escape), the worker and
// everything it runs (the HTTP client, a script) ask it before each step, and whoever can
// cut a blocking step short (a transfer in progress, a running script) registers a stop that
// Cancel runs. A cancel is never lost: a stop registered after it runs at once, and the flag
// stays set for the worker's next look.
class CancelToken {
  public:
    class Registration;

    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // Thread-safe and idempotent; the stops run on the calling thread.
    void Cancel() {
        // A token cancelled already has nothing left to run; returning before the lock lets
        // a stop cancel its own token (the lock is held while the stops run).
        if (cancelled_.load()) {
            return;
        }
        // Held while the stops run, so that a registration ending on another thread waits
        // for its stop to return before what the stop touches goes away.
        const std::lock_guard running(runMutex_);
        std::map<std::uint64_t, std::function<void()>> stops;
        {
            const std::lock_guard lock(mutex_);
            if (cancelled_.exchange(true)) {
                return;
            }
            stops = stops_;
        }
        for (auto& [id, stop] : stops) {
            stop();
        }
    }

    bool Cancelled() const { return cancelled_.load(); }

    // Runs stop at Cancel, or at once when the token is cancelled already. The stop is
    // removed when the registration ends (which waits for a stop already running), so it
    // never reaches an object that is gone; a stop must not end a registration of its token.
    [[nodiscard]] Registration OnCancel(std::function<void()> stop);

  private:
    void Remove(std::uint64_t id) {
        const std::lock_guard running(runMutex_);
        const std::lock_guard lock(mutex_);
        stops_.erase(id);
    }

    std::mutex runMutex_;
    mutable std::mutex mutex_;
    std::atomic<bool> cancelled_{false};
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::function<void()>> stops_;
};

class CancelToken::Registration {
  public:
    Registration() = default;
    Registration(CancelToken& token, std::uint64_t id) : token_(&token), id_(id) {}
    Registration(Registration&& other) noexcept
        : token_(std::exchange(other.token_, nullptr)), id_(other.id_) {}
    Registration& operator=(Registration&& other) noexcept {
        if (this != &other) {
            Reset();
            token_ = std::exchange(other.token_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration() { Reset(); }

    void Reset() {
        if (token_ != nullptr) {
            std::exchange(token_, nullptr)->Remove(id_);
        }
    }

  private:
    CancelToken* token_ = nullptr;
    std::uint64_t id_ = 0;
};

inline CancelToken::Registration CancelToken::OnCancel(std::function<void()> stop) {
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(mutex_);
        if (!cancelled_.load()) {
            id = nextId_++;
            stops_.emplace(id, std::move(stop));
            return {*this, id};
        }
    }
    stop();
    return {};
}

}  // namespace corvane

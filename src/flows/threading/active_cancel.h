#pragma once

#include <memory>
#include <mutex>
#include <utility>

#include "model/cancel_token.h"

namespace corvane {

// The cancel token of the running worker, shared with the user-interface thread so that
// the dialog's Cancel, its close and the progress window's Escape reach whatever the worker
// runs (its requests, a script). Both sides go through the mutex; the token itself is
// cancelled outside it, so the stops it runs never wait on this lock.
class ActiveCancel {
  public:
    void Set(std::shared_ptr<CancelToken> token) { (void)Exchange(std::move(token)); }
    void Clear() { Set(nullptr); }
    // Publishes token and returns the one published before.
    std::shared_ptr<CancelToken> Exchange(std::shared_ptr<CancelToken> token) {
        const std::lock_guard lock(mutex_);
        std::swap(token_, token);
        return token;
    }
    // Cancels the token when there is one; false when there is none.
    bool Cancel() {
        const std::shared_ptr<CancelToken> token = Get();
        if (!token) {
            return false;
        }
        token->Cancel();
        return true;
    }
    std::shared_ptr<CancelToken> Get() const {
        const std::lock_guard lock(mutex_);
        return token_;
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<CancelToken> token_;
};

}  // namespace corvane

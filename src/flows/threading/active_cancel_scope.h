#pragma once

#include <memory>
#include <utility>

#include "flows/threading/active_cancel.h"
#include "model/cancel_token.h"

namespace corvane {

// Makes a worker's token the active one for the lifetime of a scope on the thread that
// started the worker. Scopes nest (a check started while a cancelled download's worker is
// still ending): the end of one publishes again the token it found, so the outer worker
// stays within reach of Cancel and close.
class ActiveCancelScope {
  public:
    ActiveCancelScope(ActiveCancel& active, std::shared_ptr<CancelToken> token)
        : active_(active), previous_(active_.Exchange(std::move(token))) {}
    ~ActiveCancelScope() { active_.Set(std::move(previous_)); }
    ActiveCancelScope(const ActiveCancelScope&) = delete;
    ActiveCancelScope& operator=(const ActiveCancelScope&) = delete;

  private:
    ActiveCancel& active_;
    std::shared_ptr<CancelToken> previous_;
};

}  // namespace corvane

#pragma once

#include <utility>

namespace corvane {

// Runs a clean-up when the scope ends, also by an exception: the steps a flow must take
// "finally", such as giving the dialog its close button back.
template <typename Fn>
class ScopeExit {
  public:
    explicit ScopeExit(Fn fn) : fn_(std::move(fn)) {}
    ~ScopeExit() { fn_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

  private:
    Fn fn_;
};

}  // namespace corvane

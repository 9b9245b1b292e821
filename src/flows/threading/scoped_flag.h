#pragma once

namespace corvane {

// Sets a flag for the length of a scope, also when the scope ends by an exception: the
// presenter's "a flow runs" and "a closing asks its questions".
class ScopedFlag {
  public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

  private:
    bool& flag_;
};

}  // namespace corvane

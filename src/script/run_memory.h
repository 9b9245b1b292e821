#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane::script {

struct Ctx;
struct HeapData;

// What the strings, arrays, records, sets and objects of one run hold together, against the
// run's bound. Run() makes one on its own thread for the whole run; every payload made or
// grown while it lives counts in it until the payload goes. A payload that would take the
// total past the bound raises EOutOfMemory in the script instead, which the script may
// catch: what it already holds stays, and freeing it makes room again.
class RunMemory {
  public:
    RunMemory(Ctx& c, std::size_t limit);
    RunMemory(const RunMemory&) = delete;
    RunMemory& operator=(const RunMemory&) = delete;
    ~RunMemory();

    // The run going on on this thread; null outside of a run (compiling, the host's own
    // values), where nothing is counted.
    static RunMemory* Current() { return current_; }

    std::size_t Used() const { return used_; }
    std::size_t Limit() const { return limit_; }

    // `data` now takes `bytes`; raises EOutOfMemory when it grew past what the run may hold.
    void Count(HeapData& data, std::size_t bytes);
    // A payload of this run that goes.
    void Forget(std::uint64_t run, std::size_t bytes) noexcept;
    // Raises EOutOfMemory when `bytes` more would not fit: asked before a large allocation,
    // so that it is never made.
    void Reserve(std::size_t bytes);
    // What a host object keeps now takes `bytes` in all; raises EOutOfMemory when that would
    // not fit, and then the count stays as it was.
    void Keep(std::uint64_t& countedIn, std::size_t& countedBytes, std::size_t bytes);

  private:
    void Count(std::uint64_t& countedIn, std::size_t& countedBytes, std::size_t bytes);
    [[noreturn]] void Raise();

    static thread_local RunMemory* current_;
    Ctx& ctx_;
    std::uint64_t id_;
    std::size_t used_ = 0;
    std::size_t limit_;
    bool raising_ = false;  // the exception object itself is made without the check
    RunMemory* outer_;
};

// The payload's bytes counted in the run going on on this thread, if there is one.
inline void CountMemory(HeapData& data, std::size_t bytes) {
    if (RunMemory* run = RunMemory::Current()) {
        run->Count(data, bytes);
    }
}

// What a payload gives back when it goes; only the run that counted it takes it.
inline void ForgetMemory(std::uint64_t run, std::size_t bytes) noexcept {
    if (RunMemory* current = RunMemory::Current()) {
        current->Forget(run, bytes);
    }
}

// Before an allocation of `bytes` that the run is about to make.
inline void ReserveMemory(std::size_t bytes) {
    if (RunMemory* run = RunMemory::Current()) {
        run->Reserve(bytes);
    }
}

// What a host object keeps of the script's texts (the lines of a list, the fields of a form),
// counted in the run like the script's own strings, so that one bound holds everything a
// script keeps. The object tells it how much it will keep before it keeps it; a change that
// would pass the bound raises EOutOfMemory in the script instead, and the object stays as it
// was. What it counts goes back when the object goes.
class HostMemory {
  public:
    HostMemory() = default;
    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;
    ~HostMemory() { ForgetMemory(countedIn_, countedBytes_); }

    void Keep(std::size_t bytes) {
        if (RunMemory* run = RunMemory::Current()) {
            run->Keep(countedIn_, countedBytes_, bytes);
        }
    }

  private:
    std::uint64_t countedIn_ = 0;
    std::size_t countedBytes_ = 0;
};

}  // namespace corvane::script

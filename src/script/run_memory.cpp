/*
 * Keeps a running total of the bytes one run's payloads hold and raises EOutOfMemory in the script
 * when growth would pass the limit. A payload carries the id of the run that counted it and the
 * bytes counted, so a change of size moves the total by the difference. Constructing a RunMemory
 * makes it the thread's current run and destroying it restores the one before, so nested runs must
 * end in reverse order.
 */
#include "script/run_memory.h"

#include <atomic>

#include "script/runtime.h"
#include "script/value.h"
#include "text/encoding.h"
#include "text/text_format.h"

namespace corvane::script {

namespace {

// Run ids are never used twice, so a payload that outlives its run is never taken for one
// of a later run on the same thread.
std::atomic<std::uint64_t> gNextRun{1};

}  // namespace

thread_local RunMemory* RunMemory::current_ = nullptr;

RunMemory::RunMemory(Ctx& c, std::size_t limit)
    : ctx_(c), id_(gNextRun.fetch_add(1)), limit_(limit), outer_(current_) {
    current_ = this;
}

RunMemory::~RunMemory() {
    current_ = outer_;
}

void RunMemory::Count(HeapData& data, std::size_t bytes) {
    Count(data.countedIn, data.countedBytes, bytes);
}

void RunMemory::Count(std::uint64_t& countedIn, std::size_t& countedBytes, std::size_t bytes) {
    if (countedIn != id_) {
        if (countedIn != 0) {
            return;  // counted by another run, which gets it back
        }
        countedIn = id_;
        countedBytes = 0;
    }
    const std::size_t before = countedBytes;
    used_ = used_ - before + bytes;
    countedBytes = bytes;
    // The new size is recorded before this check, so a payload that raises here still gives back
    // the right amount when it goes. Shrinking does not raise, even above the limit.
    if (bytes > before && used_ > limit_ && !raising_) {
        Raise();
    }
}

void RunMemory::Keep(std::uint64_t& countedIn, std::size_t& countedBytes, std::size_t bytes) {
    if (countedIn != 0 && countedIn != id_) {
        return;
    }
    const std::size_t before = countedIn == id_ ? countedBytes : 0;
    if (bytes > before) {
        Reserve(bytes - before);
    }
    Count(countedIn, countedBytes, bytes);
}

void RunMemory::Forget(std::uint64_t run, std::size_t bytes) noexcept {
    if (run == id_) {
        used_ -= bytes;
    }
}

void RunMemory::Reserve(std::size_t bytes) {
    // Testing bytes against the limit first keeps the subtraction from wrapping. With a limit of
    // 100 and 70 used, 30 more fit and 31 raise.
    if (!raising_ && (bytes > limit_ || used_ > limit_ - bytes)) {
        Raise();
    }
}

void RunMemory::Raise() {
    Value object;
    raising_ = true;
    try {
        object = MakeException(
            ctx_, "EOutOfMemory",
            Utf8ToUtf16(FormatText("Out of memory: the script's strings and arrays would take "
                                   "more than %d MiB",
                                   {static_cast<std::int64_t>(limit_ >> 20)})));
    } catch (...) {
        // Left set, the flag would switch the bound off for the rest of the run.
        raising_ = false;
        throw;
    }
    raising_ = false;
    Throw(ctx_, std::move(object));
}

}  // namespace corvane::script

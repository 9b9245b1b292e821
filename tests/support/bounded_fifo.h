#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>

namespace corvane::testing {

// Makes a FIFO at path, for the cases where nothing on the other end ever comes.
inline bool MakeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Runs call on a thread of its own and tells whether it returned within the bound. Should
// it hang on the FIFO (opening it, reading or writing it), the test opens both ends itself
// and lets go, so the call returns and the test program ends with a failure, never hangs.
inline bool FinishesWithoutWaitingOn(const std::filesystem::path& fifo,
                                     const std::function<void()>& call,
                                     std::chrono::seconds bound = std::chrono::seconds(10)) {
    std::signal(SIGPIPE, SIG_IGN);
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(bound) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0) {
        ::close(writer);
    }
    done.wait_for(bound);
    if (reader >= 0) {
        ::close(reader);
    }
    return false;
}

}  // namespace corvane::testing

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace corvane::testing {

// A Wine prefix of its own in a temporary folder, with a persistent wineserver for the
// life of the object (started with its output away from the test runner's pipes, which
// a server started by the first wine command would otherwise hold open). WINEPREFIX,
// HOME and WINEDEBUG point at it meanwhile. Unavailable() when wine is not installed.
class WineTestPrefix {
  public:
    WineTestPrefix();
    ~WineTestPrefix();
    WineTestPrefix(const WineTestPrefix&) = delete;
    WineTestPrefix& operator=(const WineTestPrefix&) = delete;

    static bool Available();
    bool Ready() const { return ready_; }
    const std::filesystem::path& Prefix() const { return prefix_; }

    // Runs `wine <args>` in the prefix and returns its exit status.
    int Wine(const std::vector<std::string>& args) const;
    // Waits until Wine has written its registry files: stops the server (which saves
    // them) and starts a new one.
    void FlushRegistry();

  private:
    int Server(const std::string& option) const;

    TempDir dir_;
    std::filesystem::path prefix_;
    std::unique_ptr<ScopedEnv> prefixEnv_;
    std::unique_ptr<ScopedEnv> homeEnv_;
    std::unique_ptr<ScopedEnv> debugEnv_;
    std::unique_ptr<ScopedEnv> overridesEnv_;
    bool ready_ = false;
};

// One prefix for the whole test program: making a prefix takes Wine several seconds.
// Null when wine is not installed.
WineTestPrefix* SharedWineTestPrefix();

}  // namespace corvane::testing

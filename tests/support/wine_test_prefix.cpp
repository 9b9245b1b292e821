/*
 * Creates a Wine prefix, keeps a wineserver running for it and shuts that down at the end. The
 * constructor sets the environment before it starts anything, because the server and wine find
 * their prefix through WINEPREFIX. ready_ becomes true only when both the server and wineboot
 * return 0.
 */
#include "support/wine_test_prefix.h"

#include "platform/posix/spawn_support.h"
#include "platform/posix/wine_prefix.h"

namespace corvane::testing {
namespace {

std::optional<std::filesystem::path> FindWineServer() {
    if (auto found = FindOnPath("wineserver")) {
        return found;
    }
    for (const char* path : {"/usr/lib/wine/wineserver64", "/usr/lib/wine/wineserver"}) {
        if (std::filesystem::exists(path)) {
            return std::filesystem::path(path);
        }
    }
    return std::nullopt;
}

// Returns -1 when the program could not be started, otherwise what WaitForExit reports.
int RunQuiet(std::vector<std::string> argv) {
    SpawnSpec spec;
    spec.argv = std::move(argv);
    spec.quiet = true;
    SpawnedProcess spawned;
    if (Spawn(spec, spawned) != 0) {
        return -1;
    }
    return WaitForExit(spawned.pid);
}

}  // namespace

bool WineTestPrefix::Available() {
    return FindWineLoader() && FindWineServer();
}

WineTestPrefix::WineTestPrefix() : prefix_(dir_ / "prefix") {
    if (!Available()) {
        // The object stays empty here: the environment is untouched, ready_ is false and the
        // destructor has no server to stop.
        return;
    }
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(prefix_);  // the server starts inside it
    prefixEnv_ = std::make_unique<ScopedEnv>("WINEPREFIX", prefix_.string());
    homeEnv_ = std::make_unique<ScopedEnv>("HOME", (dir_ / "home").string());
    debugEnv_ = std::make_unique<ScopedEnv>("WINEDEBUG", "-all");
    // No Mono or Gecko installer prompts while the prefix is made.
    overridesEnv_ = std::make_unique<ScopedEnv>("WINEDLLOVERRIDES", "mscoree,mshtml=");
    // With -p the server stays after its last client has gone; wineboot is skipped if that start
    // fails.
    ready_ = Server("-p") == 0 && Wine({"wineboot", "-i"}) == 0;
}

WineTestPrefix::~WineTestPrefix() {
    if (prefixEnv_) {
        // Runs before the members go, so WINEPREFIX still names this prefix and its folder still
        // exists while the server ends.
        Server("-k");
        Server("-w");
    }
}

int WineTestPrefix::Server(const std::string& option) const {
    const auto server = FindWineServer();
    return server ? RunQuiet({server->string(), option}) : -1;
}

int WineTestPrefix::Wine(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{FindWineLoader()->string()};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunQuiet(argv);
}

WineTestPrefix* SharedWineTestPrefix() {
    // Built at the first call and kept until the program exits, so its environment variables also
    // stay set for later tests.
    static const std::unique_ptr<WineTestPrefix> prefix =
        WineTestPrefix::Available() ? std::make_unique<WineTestPrefix>() : nullptr;
    return prefix.get();
}

void WineTestPrefix::FlushRegistry() {
    Server("-k");
    // The old server must be gone before -p starts the new one.
    Server("-w");
    Server("-p");
}

}  // namespace corvane::testing

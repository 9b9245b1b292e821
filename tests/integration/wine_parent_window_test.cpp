// The installer's window in SETUP mode, when the installer runs under Wine: a stand-in
// installer shows a real window on an X server of the test's own (ctest runs these under
// xvfb-run; they skip themselves without a display), and the platform calls reach it
// through the run helper in the same prefix.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "platform/parent_window.h"
#include "platform/posix/wine_prefix.h"
#include "support/child_process.h"
#include "support/scoped_env.h"
#include "support/wine_test_prefix.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr WindowRect kInstallerPlace{.left = 100, .top = 80, .right = 600, .bottom = 380};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Polls `file` until it holds `text`; bounded, so a wrong program fails instead of hanging.
bool WaitForText(const fs::path& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ReadAll(file).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// The stand-in installer's window under Wine, and the events it reported.
class StandInInstaller {
  public:
    StandInInstaller(const fs::path& folder, const fs::path& prefix, bool hang)
        : report_(folder / "report.txt") {
        const std::string windowsReport = MapHostPathToWindows(prefix, report_).value_or("");
        std::vector<std::string> argv{FindWineLoader()->string(),
                                      CORVANE_TEST_INSTALLER_WINDOW_EXE,
                                      windowsReport,
                                      std::to_string(kInstallerPlace.left),
                                      std::to_string(kInstallerPlace.top),
                                      std::to_string(kInstallerPlace.right - kInstallerPlace.left),
                                      std::to_string(kInstallerPlace.bottom - kInstallerPlace.top)};
        if (hang) {
            argv.emplace_back("hang");
        }
        process_ = std::make_unique<testing::ChildProcess>(argv, folder / "stand-in.log");
        if (!WaitForText(report_, "\n")) {
            return;
        }
        const std::string first = ReadAll(report_);
        if (first.starts_with("window ")) {
            window_ = std::stoull(first.substr(7));
        }
    }

    NativeWindow Window() const { return window_; }
    // The events after the window's first line.
    std::string Events() const {
        const std::string all = ReadAll(report_);
        return all.substr(all.find('\n') + 1);
    }
    bool WaitForEvent(const std::string& line) const { return WaitForText(report_, line + "\n"); }

  private:
    fs::path report_;
    std::unique_ptr<testing::ChildProcess> process_;
    NativeWindow window_ = 0;
};

// The title of an X11 window, or nothing when the X server knows no such window.
std::optional<std::string> X11WindowTitle(NativeWindow window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> owner(connection,
                                                                               xcb_disconnect);
    if (xcb_connection_has_error(connection) != 0) {
        return std::nullopt;
    }
    const auto id = static_cast<xcb_window_t>(window);
    if (static_cast<NativeWindow>(id) != window) {
        return std::nullopt;
    }
    const std::unique_ptr<xcb_get_property_reply_t, void (*)(void*)> title(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, id, XCB_ATOM_WM_NAME,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                               nullptr),
        std::free);
    if (!title) {
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(title.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(title.get())));
}

// The prefix's Wine server, stopped for the life of the object as if it hung: it works
// in a folder named after the prefix's device and inode.
class StoppedWineServer {
  public:
    explicit StoppedWineServer(const fs::path& prefix) {
        struct stat info {};
        if (stat(prefix.c_str(), &info) != 0) {
            return;
        }
        char name[64];
        std::snprintf(name, sizeof name, "server-%llx-%llx",
                      static_cast<unsigned long long>(info.st_dev),
                      static_cast<unsigned long long>(info.st_ino));
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator("/proc", ec)) {
            const fs::path cwd = fs::read_symlink(entry.path() / "cwd", ec);
            const fs::path exe = fs::read_symlink(entry.path() / "exe", ec);
            if (!ec && cwd.filename() == name &&
                exe.filename().string().starts_with("wineserver")) {
                pid_ = std::stoi(entry.path().filename().string());
                kill(pid_, SIGSTOP);
                return;
            }
        }
    }
    ~StoppedWineServer() {
        if (pid_ > 0) {
            kill(pid_, SIGCONT);
        }
    }
    StoppedWineServer(const StoppedWineServer&) = delete;
    StoppedWineServer& operator=(const StoppedWineServer&) = delete;
    bool Stopped() const { return pid_ > 0; }

  private:
    int pid_ = -1;
};

class WineParentWindowOnX11 : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { wine_ = testing::SharedWineTestPrefix(); }
    void SetUp() override {
        if (!testing::WineTestPrefix::Available()) {
            GTEST_SKIP() << "wine is not installed";
        }
        if (std::string(CORVANE_RUN_HELPER_EXE).empty()) {
            GTEST_SKIP() << "the MinGW-w64 cross compiler is not installed";
        }
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X server: run under xvfb-run";
        }
        ASSERT_TRUE(wine_->Ready());
    }

    static inline testing::WineTestPrefix* wine_ = nullptr;
    testing::TempDir dir_;
    testing::ScopedEnv helper_{"CORVANE_RUN_HELPER", CORVANE_RUN_HELPER_EXE};
};

TEST_F(WineParentWindowOnX11, TheInstallersWindowIsPlacedDisabledNotifiedAndEnabled) {
    const StandInInstaller installer(dir_.Path(), wine_->Prefix(), false);
    ASSERT_NE(installer.Window(), 0U);

    WindowRect rect;
    ASSERT_TRUE(GetParentWindowRect(installer.Window(), rect));
    EXPECT_EQ(rect.left, kInstallerPlace.left);
    EXPECT_EQ(rect.top, kInstallerPlace.top);
    EXPECT_EQ(rect.right, kInstallerPlace.right);
    EXPECT_EQ(rect.bottom, kInstallerPlace.bottom);

    // The X11 window the dialog becomes transient for is the installer's own.
    const NativeWindow x11 = ParentWindowForDialog(installer.Window());
    ASSERT_NE(x11, 0U);
    EXPECT_EQ(X11WindowTitle(x11), "Stand-in installer");

    SetParentWindowEnabled(installer.Window(), false);
    NotifyParentWindow(installer.Window());
    SetParentWindowEnabled(installer.Window(), true);
    BringParentWindowToFront(installer.Window());
    // Each call is done when it returns: the window has seen it by then.
    EXPECT_EQ(installer.Events(), "enabled 0\nnotify 0 0\nenabled 1\n");
}

TEST_F(WineParentWindowOnX11, AnInstallerThatDoesNotAnswerTheNotificationHoldsItUpNoLonger) {
    const StandInInstaller installer(dir_.Path(), wine_->Prefix(), true);
    ASSERT_NE(installer.Window(), 0U);
    NotifyParentWindow(installer.Window());  // comes back after the send's own time-out
    EXPECT_TRUE(installer.WaitForEvent("notify 0 0"));
    // Its place is still known: asking sends the window nothing.
    WindowRect rect;
    EXPECT_TRUE(GetParentWindowRect(installer.Window(), rect));
}

TEST_F(WineParentWindowOnX11, AWineServerThatDoesNotAnswerCostsOneTimeOut) {
    const StandInInstaller installer(dir_.Path(), wine_->Prefix(), false);
    ASSERT_NE(installer.Window(), 0U);
    const StoppedWineServer stopped(wine_->Prefix());
    ASSERT_TRUE(stopped.Stopped());
    WindowRect rect;
    EXPECT_FALSE(GetParentWindowRect(installer.Window(), rect));
    // The later calls on the window give up at once rather than wait again; the test's
    // own time-out would catch them waiting.
    EXPECT_EQ(ParentWindowForDialog(installer.Window()), 0U);
    SetParentWindowEnabled(installer.Window(), false);
    NotifyParentWindow(installer.Window());
    SetParentWindowEnabled(installer.Window(), true);
}

// What the calls do when they cannot reach a window: nothing, and no harm.
TEST_F(WineParentWindowOnX11, WithoutAWindowTheCallsDoNothing) {
    struct Case {
        const char* name;
        NativeWindow window;
        std::optional<std::string> helper;  // CORVANE_RUN_HELPER; nullopt: the real one
        bool noPrefix;
    };
    const fs::path missingPrefix = dir_ / "no-prefix";
    const Case cases[] = {
        {"no window with that handle", 0x7ff0, std::nullopt, false},
        {"handle 0", 0, std::nullopt, false},
        {"handle beyond 32 bits", 0x1000000000ULL, std::nullopt, false},
        {"no helper", 0x7ff0, (dir_ / "missing.exe").string(), false},
        {"no prefix", 0x7ff0, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ScopedEnv helper("CORVANE_RUN_HELPER",
                                        c.helper.value_or(CORVANE_RUN_HELPER_EXE));
        std::optional<testing::ScopedEnv> prefix;
        if (c.noPrefix) {
            prefix.emplace("WINEPREFIX", missingPrefix.string());
        }
        WindowRect rect{1, 2, 3, 4};
        EXPECT_FALSE(GetParentWindowRect(c.window, rect));
        EXPECT_EQ(rect.left, 1);
        EXPECT_EQ(ParentWindowForDialog(c.window), 0U);
        SetParentWindowEnabled(c.window, false);
        NotifyParentWindow(c.window);
        BringParentWindowToFront(c.window);
        EXPECT_FALSE(fs::exists(missingPrefix)) << "no prefix is made for the asking";
    }
}

}  // namespace
}  // namespace corvane

// The Win32 registry primitives against the real registry (Wine's, in CI): keys are
// written with the plain API in the 32-bit view, where a 32-bit installer writes them.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/registry.h"
#include "startup/installed_game.h"
#include "text/encoding.h"

namespace corvane {
namespace {

constexpr const char* kGuid = "{3C2B1A00-1111-4222-8333-444455556666}";

// Copies the UTF-16 units one by one, which is right only where wchar_t has 16 bits, as on
// Windows.
std::wstring Wide(const std::string& text) {
    const std::u16string wide = Utf8ToUtf16(text);
    return {wide.begin(), wide.end()};
}

// Each write goes to the uninstall key of kGuid, and TearDown removes that key from both roots, so
// no case sees the values of another.
class Win32RegistryTest : public ::testing::Test {
  protected:
    // Results are ignored, since a root the test did not write to has no key to delete. The view
    // flag is the one Write uses; without it a 64-bit build would look for the HKLM key in the
    // other view.
    void TearDown() override {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            RegDeleteKeyExW(root, Wide(MakeUninstallKey(kGuid)).c_str(), KEY_WOW64_32KEY, 0);
        }
    }

    // byteCount is given apart from data so that a test can store a value without a terminator or
    // of no size. A failed ASSERT_EQ leaves this helper only; the calling test goes on.
    static void Write(HKEY root, const std::string& name, DWORD type, const std::wstring& data,
                      DWORD byteCount) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(root, Wide(MakeUninstallKey(kGuid)).c_str(), 0, nullptr, 0,
                                  KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, Wide(name).c_str(), 0, type,
                       reinterpret_cast<const BYTE*>(data.c_str()), byteCount);
        RegCloseKey(key);
    }
    static void WriteText(HKEY root, const std::string& name, const std::string& text,
                          DWORD type = REG_SZ) {
        const std::wstring wide = Wide(text);
        // The size is in bytes and includes the terminator: "main, help" has 10 characters, so (10
        // + 1) * 2 = 22.
        Write(root, name, type, wide, static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }
};

TEST_F(Win32RegistryTest, ReadsTheUninstallRecordInTheThirtyTwoBitView) {
    WriteText(HKEY_LOCAL_MACHINE, "DisplayName", "Сталкер");
    WriteText(HKEY_LOCAL_MACHINE, "Inno Setup: Setup Path", "C:\\Repack\\setup.exe");
    WriteText(HKEY_LOCAL_MACHINE, "Inno Setup: Selected Components", "main, help");
    const InstalledGame game(kGuid);
    EXPECT_TRUE(game.IsRegistered());
    // Registry key names ignore case, so the lower-case GUID leads to the same record.
    EXPECT_TRUE(InstalledGame("{3c2b1a00-1111-4222-8333-444455556666}").IsRegistered());
    EXPECT_EQ(game.DisplayName(), "Сталкер");
    EXPECT_EQ(game.SetupPath(), "C:\\Repack\\setup.exe");
    // Components match as whole names, whatever their case: HELP meets "help" in the list, while
    // "hel" is only a part of it.
    EXPECT_TRUE(game.IsComponentSelected("HELP"));
    EXPECT_FALSE(game.IsComponentSelected("hel"));
}

TEST_F(Win32RegistryTest, OnlyPlainStringsReadAsText) {
    // Any type but REG_SZ is to read as an empty string, the same answer as for a missing value or
    // key.
    WriteText(HKEY_LOCAL_MACHINE, "Expand", "%TEMP%", REG_EXPAND_SZ);
    WriteText(HKEY_LOCAL_MACHINE, "Multi", "a", REG_MULTI_SZ);
    Write(HKEY_LOCAL_MACHINE, "ZeroSize", REG_SZ, L"", 0);
    // Three characters in 6 bytes: the registry stores them without adding a terminator.
    Write(HKEY_LOCAL_MACHINE, "NoTerminator", REG_SZ, L"abc", 3 * sizeof(wchar_t));
    const std::string key = MakeUninstallKey(kGuid);
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, "Expand"), "");
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, "Multi"), "");
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, "ZeroSize"), "");
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, "NoTerminator"), "abc");
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key, "Missing"), "");
    EXPECT_EQ(RegReadString(RegRoot::LocalMachine, key + "\\Missing", "Expand"), "");
}

TEST_F(Win32RegistryTest, FallsBackToTheCurrentUser) {
    // An empty name under HKLM counts as none, so the one under HKCU is expected.
    WriteText(HKEY_LOCAL_MACHINE, "DisplayName", "");
    WriteText(HKEY_CURRENT_USER, "DisplayName", "User game");
    EXPECT_EQ(InstalledGame(kGuid).DisplayName(), "User game");
    // Clears both roots midway, so that the record written next exists under HKCU alone. The
    // framework calls it again after the test.
    TearDown();
    EXPECT_FALSE(InstalledGame(kGuid).IsRegistered());
    WriteText(HKEY_CURRENT_USER, "DisplayName", "Only here");
    EXPECT_TRUE(InstalledGame(kGuid).IsRegistered());
}

}  // namespace
}  // namespace corvane

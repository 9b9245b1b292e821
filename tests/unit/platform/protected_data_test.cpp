/*
 * Seals secrets under a key file in the user's data folder and opens them again. The fixture
 * points HOME and XDG_DATA_HOME into a fresh temporary folder, so a test starts without a key and
 * ProtectSecret makes one when it is first needed. The tests then change the key file, its kind or
 * its permissions, or the sealed text, and check what UnprotectSecret still accepts. A refusal
 * shows as nullopt, and for sealing also as an error text that names the key file.
 */
#include "platform/protected_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <vector>

#include "platform/user_folders.h"
#include "support/bounded_fifo.h"
#include "support/file_bytes.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "text/base64.h"
#include "text/path_text.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

constexpr fs::perms kOwnerOnlyFile = fs::perms::owner_read | fs::perms::owner_write;

// The order of the members matters: dir_ comes first because the other initialisers build their
// paths from it, and it is destroyed last.
class ProtectedData : public ::testing::Test {
  protected:
    testing::TempDir dir_;
    testing::ScopedEnv home_{"HOME", PathToUtf8(dir_ / "home")};
    testing::ScopedEnv dataHome_{"XDG_DATA_HOME", PathToUtf8(dir_ / "data")};
    fs::path keyFile_ = dir_ / "data" / "Corvane" / "protected-data.key";
};

TEST_F(ProtectedData, SecretsComeBackAsTheyWere) {
    // The length 10 is given because a plain literal would end at the NUL: 3 bytes, the NUL itself
    // and 6 more.
    const std::string secrets[] = {"p",
                                   "\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C \xE2\x98\x83",
                                   std::string("nul\0inside", 10), std::string(600, 'x'), ""};
    for (const std::string& secret : secrets) {
        std::string errorText;
        const std::optional<std::string> sealed = ProtectSecret(secret, errorText);
        ASSERT_TRUE(sealed) << errorText;
        EXPECT_TRUE(IsProtectedForm(*sealed));
        EXPECT_EQ(UnprotectSecret(*sealed), secret);
        // A very short secret such as "p" can turn up in the encoded text by chance, and an empty
        // one is found in any string, so only longer ones are searched for.
        if (secret.size() > 3) {
            EXPECT_EQ(sealed->find(secret), std::string::npos);
        }
    }
}

TEST_F(ProtectedData, TheSameSecretIsNeverStoredTheSameWayTwice) {
    std::string errorText;
    // Two failed calls would both give nullopt and compare equal, so this also fails when nothing
    // can be sealed at all.
    EXPECT_NE(ProtectSecret("secret", errorText), ProtectSecret("secret", errorText));
}

TEST_F(ProtectedData, TheKeyIsOwnerOnlyAndNeverReplaced) {
    std::string errorText;
    const std::optional<std::string> first = ProtectSecret("one", errorText);
    ASSERT_TRUE(first) << errorText;
    ASSERT_TRUE(fs::is_regular_file(keyFile_));
    // fs::perms::all also covers the set-id and sticky bits, so any bit beyond the owner's read
    // and write fails the comparison.
    EXPECT_EQ(fs::status(keyFile_).permissions() & fs::perms::all, kOwnerOnlyFile);
    // Neither folder was there before the call, so their modes show how ProtectSecret creates
    // them: for the owner alone.
    EXPECT_EQ(fs::status(keyFile_.parent_path()).permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_ / "data").permissions() & fs::perms::all, fs::perms::owner_all);
    const std::string key = ReadBytes(keyFile_);
    EXPECT_EQ(key.size(), 32U);

    // A second secret has to go under the same key; a new key would make the first one unreadable.
    ASSERT_TRUE(ProtectSecret("two", errorText)) << errorText;
    EXPECT_EQ(ReadBytes(keyFile_), key);
    EXPECT_EQ(UnprotectSecret(*first), "one");
}

TEST_F(ProtectedData, AnExistingKeyIsUsed) {
    fs::create_directories(keyFile_.parent_path());
    const std::string key(32, '\x5A');
    WriteBytes(keyFile_, key);
    fs::permissions(keyFile_, kOwnerOnlyFile);
    std::string errorText;
    const std::optional<std::string> sealed = ProtectSecret("secret", errorText);
    ASSERT_TRUE(sealed) << errorText;
    EXPECT_EQ(ReadBytes(keyFile_), key);

    // Another key (another user, another machine) cannot open it.
    WriteBytes(keyFile_, std::string(32, '\x33'));
    // Only the key file has changed since the sealing, so nullopt shows that the key is read from
    // the file again and not remembered.
    EXPECT_EQ(UnprotectSecret(*sealed), std::nullopt);
}

TEST_F(ProtectedData, ADamagedKeyFileIsReportedAndLeftAlone) {
    fs::create_directories(keyFile_.parent_path());
    // A key has 32 bytes, so these 40 cannot be one. The file is still not overwritten, because
    // whatever was sealed with its content would be lost.
    WriteBytes(keyFile_, std::string(40, 'k'));
    std::string errorText;
    EXPECT_EQ(ProtectSecret("secret", errorText), std::nullopt);
    EXPECT_NE(errorText.find(PathToUtf8(keyFile_)), std::string::npos) << errorText;
    EXPECT_EQ(errorText.find("secret"), std::string::npos);
    EXPECT_EQ(ReadBytes(keyFile_), std::string(40, 'k'));
}

// The key is the user's secret: only a regular file of the user's own is taken, one that
// others could read is narrowed to the user, and a FIFO never holds the run.
TEST_F(ProtectedData, OnlyTheUsersOwnKeyFileIsUsed) {
    // Has the length of a real key, so being reached through a link is the only reason left to
    // refuse it.
    const fs::path outside = dir_ / "outside.key";
    // put plants the key file for one case, and used says whether ProtectSecret is expected to
    // accept it.
    struct Case {
        const char* name;
        std::function<bool()> put;  // false: the case cannot be made here
        bool used;
    };
    const std::vector<Case> cases = {
        {"a FIFO nobody writes to", [&] { return testing::MakeFifo(keyFile_); }, false},
        {"a link to a key elsewhere",
         [&] {
             fs::create_symlink(outside, keyFile_);
             return true;
         },
         false},
        {"a key others may read",
         [&] {
             WriteBytes(keyFile_, std::string(32, 'k'));
             fs::permissions(keyFile_,
                             kOwnerOnlyFile | fs::perms::group_read | fs::perms::others_read);
             return true;
         },
         true},
        {"a key of another user's",
         [&] {
             WriteBytes(keyFile_, std::string(32, 'k'));
             fs::permissions(keyFile_, kOwnerOnlyFile);
             // A group of -1 leaves the group as it is. Giving a file away normally needs root, so
             // for an ordinary user this returns false and the case is skipped.
             return ::chown(keyFile_.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) == 0;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the last case planted; the folder is made anew because put writes straight
        // into it.
        fs::remove_all(dir_ / "data");
        fs::create_directories(keyFile_.parent_path());
        WriteBytes(outside, std::string(32, 'o'));
        if (!c.put()) {
            std::cout << "skipped: " << c.name << " cannot be made here\n";
            continue;
        }
        std::optional<std::string> sealed;
        std::string errorText;
        // Opening a FIFO for reading normally waits for a writer, so both sealing and opening run
        // under the helper. No key sealed the 60 bytes, so nullopt is right whether the key file
        // is taken or not.
        ASSERT_TRUE(testing::FinishesWithoutWaitingOn(keyFile_, [&] {
            sealed = ProtectSecret("secret", errorText);
            EXPECT_EQ(
                UnprotectSecret(std::string(kProtectedMarker) + Base64Encode(std::string(60, 'x'))),
                std::nullopt);
        }));
        EXPECT_EQ(sealed.has_value(), c.used) << errorText;
        if (c.used) {
            EXPECT_EQ(UnprotectSecret(*sealed), "secret");
            // The key others may read starts as 0644 and must be 0600 once it has been used.
            EXPECT_EQ(fs::status(keyFile_).permissions() & fs::perms::all, kOwnerOnlyFile);
        } else {
            EXPECT_NE(errorText.find(PathToUtf8(keyFile_)), std::string::npos) << errorText;
        }
        // A write that went through the link would show here.
        EXPECT_EQ(ReadBytes(outside), std::string(32, 'o'));
    }
}

TEST_F(ProtectedData, DamagedOrForeignValuesDoNotUnprotect) {
    std::string errorText;
    const std::optional<std::string> sealed = ProtectSecret("secret", errorText);
    ASSERT_TRUE(sealed) << errorText;
    std::string bytes = *Base64Decode(sealed->substr(kProtectedMarker.size()));
    // Flipping one bit of the last byte keeps the length and the Base64 form right, so only a
    // check of the content itself can notice it.
    bytes[bytes.size() - 1] ^= 1;
    const std::string values[] = {
        "secret",  // clear text: no marker
        std::string(kProtectedMarker) + "***",
        std::string(kProtectedMarker) + Base64Encode("too short"),
        std::string(kProtectedMarker) + Base64Encode(bytes),
        sealed->substr(0, sealed->size() - 4),
    };
    for (const std::string& value : values) {
        EXPECT_EQ(UnprotectSecret(value), std::nullopt) << value;
    }
}

TEST_F(ProtectedData, ReadingWithoutAKeyMakesNone) {
    const std::string sealed = std::string(kProtectedMarker) + Base64Encode(std::string(60, 'x'));
    EXPECT_EQ(UnprotectSecret(sealed), std::nullopt);
    // A key made now could not open a value sealed earlier, so reading must not leave one behind.
    EXPECT_FALSE(fs::exists(keyFile_));
}

TEST_F(ProtectedData, LocalAppDataFollowsXdgDataHomeElseHome) {
    EXPECT_EQ(LocalAppDataDir(), dir_ / "data");
    // The fixture only names this folder; it exists because LocalAppDataDir made it.
    EXPECT_TRUE(fs::is_directory(dir_ / "data"));
    {
        // A relative path counts as unset, as the XDG rules ask, and HOME decides instead.
        testing::ScopedEnv relative("XDG_DATA_HOME", "relative/path");
        EXPECT_EQ(LocalAppDataDir(), dir_ / "home" / ".local" / "share");
    }
    testing::ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(LocalAppDataDir(), dir_ / "home" / ".local" / "share");
    EXPECT_TRUE(fs::is_directory(dir_ / "home" / ".local" / "share"));
}

}  // namespace
}  // namespace corvane

// The temporary names files are written under, and the clean-up's test for them.
#include "text/temporary_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "text/path_text.h"

namespace corvane {
namespace {
namespace fs = std::filesystem;

TEST(TemporaryFileName, TheDownloadsNameIsTheFilesOwnWithTmp) {
    // The ending is appended, not swapped for the old extension, so "patch.exe" and "patch.zip"
    // don't end up sharing one temporary name.
    EXPECT_EQ(TemporaryFilePath(fs::path("updates") / "patch.exe"),
              fs::path("updates") / "patch.exe.tmp");
    EXPECT_EQ(TemporaryFilePath(PathFromUtf8("обновление")), PathFromUtf8("обновление.tmp"));
}

TEST(TemporaryFileName, AUniqueNameStaysBesideTheFileAndDiffersEachTime) {
    const fs::path file = fs::path("out") / "package.zip";
    const fs::path first = UniqueTemporaryFilePath(file);
    const fs::path second = UniqueTemporaryFilePath(file);
    EXPECT_NE(first, second);
    for (const fs::path& name : {first, second}) {
        EXPECT_EQ(name.parent_path(), file.parent_path());
        const std::string text = PathToUtf8(name.filename());
        // "package.zip." + 16 hex digits + ".tmp"
        ASSERT_EQ(text.size(), std::string("package.zip.").size() + 16 + 4) << text;
        EXPECT_EQ(text.rfind("package.zip.", 0), 0U) << text;
        // The search starts at 12, the length of "package.zip.", and must first stop at 28 = 12 +
        // 16, the dot before "tmp". Upper-case hex digits would fail too.
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef", 12), 28U) << text;
    }
}

// Ties the two name builders to the recogniser: an ending changed on one side only would leave
// files the clean-up passes over.
TEST(TemporaryFileName, TheCleanUpKnowsEveryNameTheWritersForm) {
    for (const fs::path& file : {fs::path("patch.exe"), fs::path("settings.ini"), fs::path("a")}) {
        EXPECT_TRUE(IsTemporaryFileName(TemporaryFilePath(file).filename())) << file;
        EXPECT_TRUE(IsTemporaryFileName(UniqueTemporaryFilePath(file).filename())) << file;
    }
}

TEST(TemporaryFileName, RecognisesTheEndingInAnyCaseAndNothingElse) {
    struct Case {
        const char* name;
        bool temporary;
    };
    // A bare ".tmp" counts as temporary, although std::filesystem gives such a name no extension,
    // so a test built on extension() would fail that row. The dot is required, which is why "tmp"
    // and "patch_tmp" are refused.
    const Case cases[] = {
        {"patch.exe.tmp", true}, {"PATCH.EXE.TMP", true},
        {"x.Tmp", true},         {".tmp", true},
        {"patch.exe", false},    {"patch.tmp.exe", false},
        {"tmp", false},          {"patch.tmpx", false},
        {"patch_tmp", false},    {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTemporaryFileName(fs::path(c.name)), c.temporary) << c.name;
    }
}

}  // namespace
}  // namespace corvane

/*
 * Checks that LocaleDecimalSeparator follows the LC_ALL variable: a point for "C" and for a locale
 * name no system has, a comma for German. Each test sets the variable through a scoped guard,
 * because the process environment is shared by the tests.
 */
#include "platform/locale_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvane {
namespace {

// Sets LC_ALL for one test and puts the old value back.
class ScopedLcAll {
  public:
    explicit ScopedLcAll(const char* value) {
        if (const char* old = std::getenv("LC_ALL")) {
            // Copied into a string, since the pointer from getenv may go stale once setenv changes
            // the variable.
            old_ = old;
        }
        setenv("LC_ALL", value, 1);
    }
    ScopedLcAll(const ScopedLcAll&) = delete;
    ScopedLcAll& operator=(const ScopedLcAll&) = delete;
    ~ScopedLcAll() {
        if (old_) {
            setenv("LC_ALL", old_->c_str(), 1);
        } else {
            // Without an old value the variable is removed, so that unset does not become set but
            // empty.
            unsetenv("LC_ALL");
        }
    }

  private:
    std::optional<std::string> old_;
};

TEST(LocaleDecimalSeparatorTest, FallsBackToPointForCAndUnknownLocales) {
    {
        const ScopedLcAll lcAll("C");
        EXPECT_EQ(LocaleDecimalSeparator(), ".");
    }
    {
        const ScopedLcAll lcAll("xx_NOWHERE.UTF-8");
        EXPECT_EQ(LocaleDecimalSeparator(), ".");
    }
}

TEST(LocaleDecimalSeparatorTest, ReadsTheEnvironmentLocale) {
    const char* name = "de_DE.UTF-8";
    // The constructor throws where the system lacks the locale; that skips the test instead of
    // failing it.
    try {
        std::locale probe(name);
    } catch (const std::runtime_error&) {
        GTEST_SKIP() << name << " is not installed";
    }
    const ScopedLcAll lcAll(name);
    EXPECT_EQ(LocaleDecimalSeparator(), ",");
}

}  // namespace
}  // namespace corvane

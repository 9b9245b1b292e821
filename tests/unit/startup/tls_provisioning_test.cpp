/*
 * Checks when a run without a usable TLS library warns the user. FixedTls answers the usability
 * question with a preset value, so ProvideTlsLibraries runs without touching real libraries.
 */
#include "startup/tls_provisioning.h"

#include <gtest/gtest.h>

#include "text/localizer.h"

namespace corvane {
namespace {

class FixedTls final : public TlsSupport {
  public:
    explicit FixedTls(bool usable) : usable_(usable) {}
    bool TlsLibraryUsable() const override { return usable_; }

  private:
    bool usable_;
};

TEST(ProvideTlsLibraries, WarnsAboutAnUnusableLibraryOnlyWhereTheRunShowsWindows) {
    struct Case {
        RunMode mode;
        bool expired;
        bool usable;
        bool sslAvailable;
        bool warned;
    };
    // sslAvailable follows the library's state in every row, expired or not. The warning needs
    // three things at once: an unusable library, a run that has not expired, and a mode other than
    // SETUP.
    const Case cases[] = {
        {RunMode::UPDATER, false, true, true, false},
        {RunMode::UPDATER, false, false, false, true},
        {RunMode::LAUNCHER, false, false, false, true},
        {RunMode::SETUP, false, false, false, false},
        {RunMode::UPDATER, true, false, false, false},  // expired: nothing more is done
        {RunMode::UPDATER, true, true, true, false},
    };
    const TLocalizer localizer(TUpdaterLanguage::ulEng, RunMode::UPDATER, "", "Game");
    for (const auto& c : cases) {
        const TlsProvision provision =
            ProvideTlsLibraries(c.mode, c.expired, FixedTls(c.usable), localizer);
        EXPECT_EQ(provision.sslAvailable, c.sslAvailable);
        // The text is the English one because the localizer was built with ulEng; no warning is an
        // empty string.
        EXPECT_EQ(provision.warning,
                  c.warned ? "Unable to extract additional libraries. Recommended to run program "
                             "as administrator."
                           : "");
    }
}

}  // namespace
}  // namespace corvane

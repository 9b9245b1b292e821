#include "startup/tls_provisioning.h"

#include <gtest/gtest.h>

#include "support/fake_dialog_port.h"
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
        testing::FakeDialogPort port;
        EXPECT_EQ(ProvideTlsLibraries(c.mode, c.expired, FixedTls(c.usable), port, localizer),
                  c.sslAvailable);
        ASSERT_EQ(port.messages.size(), c.warned ? 1U : 0U);
        if (c.warned) {
            EXPECT_EQ(port.messages[0].text,
                      "Unable to extract additional libraries. Recommended to run program as "
                      "administrator.");
            EXPECT_EQ(port.messages[0].icon, MessageIcon::Warning);
        }
    }
}

}  // namespace
}  // namespace corvane

/*
 * Round-trips secrets through ProtectSecret and UnprotectSecret, and checks that text in no valid
 * stored form gives nullopt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/protected_data.h"

namespace corvane {
namespace {

TEST(Win32ProtectedData, RoundTripsThroughTheUsersDataProtection) {
    // The last value needs its length of 3: taken from the bare literal, it would end at the NUL.
    for (const std::string& secret :
         std::vector<std::string>{"", "p@ss word", "пароль", std::string("a\0b", 3)}) {
        std::string error;
        const auto stored = ProtectSecret(secret, error);
        ASSERT_TRUE(stored.has_value()) << error;
        EXPECT_TRUE(IsProtectedForm(*stored));
        // An empty string is found at position 0 of any text, so a \x01 byte is sought in its
        // place.
        EXPECT_EQ(stored->find(secret.empty() ? "\x01" : secret), std::string::npos);
        EXPECT_EQ(UnprotectSecret(*stored), secret);
    }
}

TEST(Win32ProtectedData, RefusesWhatItDidNotProtect) {
    for (const char* stored : {"clear text", "CORVANE-PROTECTED:", "CORVANE-PROTECTED:!!!",
                               "CORVANE-PROTECTED:AAAAAAAAAAAAAAAA"}) {
        EXPECT_EQ(UnprotectSecret(stored), std::nullopt) << stored;
    }
}

}  // namespace
}  // namespace corvane

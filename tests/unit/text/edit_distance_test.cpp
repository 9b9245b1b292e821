/*
 * Checks the case-blind edit distance, in which swapping two neighbours costs one step.
 */
#include "text/edit_distance.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string_view>

namespace corvane {
namespace {

TEST(EditDistanceIgnoreCase, CountsEditsAndSwapsOfNeighbours) {
    struct Case {
        std::string_view a;
        std::string_view b;
        std::size_t distance;
    };
    // A swapped pair may not be edited again: "ca" to "abc" costs 3, not the 2 of swapping and
    // then inserting b between.
    for (const Case& c : {Case{"Version", "Version", 0}, Case{"version", "VERSION", 0},
                          Case{"Verison", "Version", 1}, Case{"Vresion", "Version", 1},
                          Case{"Versio", "Version", 1}, Case{"Versionn", "Version", 1},
                          Case{"PatchSize", "PatchFileSize", 4}, Case{"", "abc", 3},
                          Case{"abc", "", 3}, Case{"ca", "abc", 3}}) {
        EXPECT_EQ(EditDistanceIgnoreCase(c.a, c.b), c.distance) << c.a << " " << c.b;
        // The distance must not depend on the order of the arguments.
        EXPECT_EQ(EditDistanceIgnoreCase(c.b, c.a), c.distance) << c.b << " " << c.a;
    }
}

}  // namespace
}  // namespace corvane

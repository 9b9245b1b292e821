/*
 * Fills the distance table row by row, one row per character of the first text, and keeps just the
 * rows the next one needs.
 */
#include "text/edit_distance.h"

#include <algorithm>
#include <vector>

#include "text/string_utils.h"

namespace corvane {

// The optimal string alignment distance, three rows at a time.
std::size_t EditDistanceIgnoreCase(std::string_view a, std::string_view b) {
    const auto same = [](char x, char y) { return AsciiLower(x) == AsciiLower(y); };
    std::vector<std::size_t> beforePrevious(b.size() + 1);
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    // Row zero: reaching the first j characters of b from nothing takes j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j) {
        previous[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            // A swap of neighbours builds on the row two back. "Verison" against "Version" has
            // distance 0 after "Ver", so the swapped pair makes it 1.
            if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
                current[j] = std::min(current[j], beforePrevious[j - 2] + 1);
            }
        }
        // Rotates the rows without copying; the oldest becomes scratch space for the next current.
        // The finished row is therefore in previous, even when a is empty.
        std::swap(beforePrevious, previous);
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace corvane

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Splits a comma- or "|"-delimited list the way every list of the program is split:
// blanks (codes 1..32) also end an unquoted item, a double-quoted item may hold blanks
// and delimiters ("" inside stands for one quote), empty items count, a delimiter at the
// very end adds one empty item, and an empty text gives no items. A NUL ends the text.
// Splitting stops after maxItems items: a list from outside need not cost more than its
// reader takes.
std::vector<std::string> SplitDelimitedList(std::string_view text, char delimiter,
                                            std::size_t maxItems = SIZE_MAX);

}  // namespace corvane

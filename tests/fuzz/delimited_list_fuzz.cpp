/*
 * Splits the whole input at commas and again at bars; the results are dropped, so only crashes
 * count.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/delimited_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)corvane::SplitDelimitedList(text, ',');
    (void)corvane::SplitDelimitedList(text, '|');
    return 0;
}

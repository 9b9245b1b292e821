#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "settings/int_list.h"

// The stream reader sees whatever bytes a file holds; sorted with each duplicates rule so
// the insertion and search paths run too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    corvane::TIntList list;
    list.Sorted((data[0] & 1) != 0);
    list.Duplicates(static_cast<corvane::TDuplicates>((data[0] >> 1) % 3));
    std::istringstream stream(bytes);
    try {
        list.LoadFromStream(stream);
    } catch (const corvane::IntListError& error) {
        if (error.Kind() == corvane::IntListErrorKind::Stream && list.Count() != 0) {
            __builtin_trap();
        }
    }
    for (int i = 1; list.Sorted() && i < list.Count(); ++i) {
        if (list.Items(i - 1) > list.Items(i)) {
            __builtin_trap();
        }
    }
    std::ostringstream out;
    list.SaveToStream(out);
    return 0;
}

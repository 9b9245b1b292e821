#pragma once

namespace corvane::testing {

// Whether the tests run under the address sanitizer, whose shadow memory and quarantine of
// freed blocks make the process's address space and resident memory say little about what
// the code itself holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace corvane::testing

#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace corvane {

// One argument of FormatText: a text or an integer.
class FormatArg {
public:
    FormatArg(std::string_view text) : value_(std::string(text)) {}  // NOLINT: implicit by design
    FormatArg(const std::string& text) : value_(text) {}            // NOLINT
    FormatArg(const char* text) : value_(std::string(text ? text : "")) {}  // NOLINT
    template <typename Integer>
        requires(std::is_integral_v<Integer> && !std::is_same_v<Integer, bool>)
    FormatArg(Integer number) : value_(static_cast<std::int64_t>(number)) {}  // NOLINT

    std::string AsText() const;

private:
    std::variant<std::string, std::int64_t> value_;
};

// Fills "%s" (a text), "%d" (a decimal integer) and "%%" in a pattern, taking the
// arguments in order. The pattern is data, never a printf format: a placeholder without
// an argument stays as written, unknown placeholders are copied unchanged, and surplus
// arguments are ignored.
std::string FormatText(std::string_view pattern, std::initializer_list<FormatArg> args);

}  // namespace corvane

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvane {

// A pattern that does not compile, or a match that needed more work than a page deserves.
class RegexError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// How much one match may cost. A pattern that backtracks without end (such as "(a+)+$" on a
// long run of "a") reaches a limit and fails; it never keeps the worker busy for long.
struct RegexLimits {
    std::uint32_t matchLimit = 10'000'000;  // steps of the matcher
    std::uint32_t depthLimit = 250'000;     // nested backtracking points
    std::uint32_t heapLimitKiB = 64 * 1024;
    std::size_t jitStackBytes = std::size_t{8} << 20;  // the compiled matcher's backtracking
};

// The matcher steps that all the matches of one script run may take together (ten times
// what one match may take): a pattern that needs much work on a page stops the run's
// matching after a few seconds, however often the script calls it (once per match of a
// list, or again after each failure).
struct RegexWork {
    std::uint64_t left = 100'000'000;
};

// Throws RegexError once the run's work is used up: a script that asks again gets its
// answer at once, before its pattern is even compiled.
void RequireRegexWork(const RegexWork& work);

struct RegexMatch {
    std::size_t start = 0;  // byte offsets in the subject
    std::size_t end = 0;
    std::string group1;  // empty when the pattern has no group 1 or it took no part
};

enum class RegexSyntax {
    // A Perl-style expression with the parser scripts' settings: letter case matters, "."
    // also matches line breaks, repetition is greedy, and "^" and "$" match only at the
    // start and the end of the whole text.
    Perl,
    // The pattern's text itself, letters compared without regard to case (Unicode's simple
    // case folding, so Cyrillic letters too).
    LiteralIgnoringCase,
};

// A compiled pattern; subject and pattern are UTF-8.
class ParserRegex {
  public:
    explicit ParserRegex(std::string_view pattern, RegexSyntax syntax = RegexSyntax::Perl,
                         RegexLimits limits = {});
    ~ParserRegex();
    ParserRegex(const ParserRegex&) = delete;
    ParserRegex& operator=(const ParserRegex&) = delete;

    // The first match that starts at or after `offset`. After an empty match, pass
    // `afterEmpty` with its end, so that the next one is not the same empty match again.
    // With `work`, the steps the match takes come off it, and RegexError ends the match
    // once it is used up.
    std::optional<RegexMatch> Find(std::string_view subject, std::size_t offset,
                                   bool afterEmpty = false, RegexWork* work = nullptr) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvane

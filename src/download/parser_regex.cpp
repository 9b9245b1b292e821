#define PCRE2_CODE_UNIT_WIDTH 8
#include "download/parser_regex.h"

#include <pcre2.h>

#include <algorithm>
#include <new>

#include "text/text_format.h"

namespace corvane {

namespace {

struct CodeDeleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct JitStackDeleter {
    void operator()(pcre2_jit_stack* stack) const { pcre2_jit_stack_free(stack); }
};

// The limit a paying match starts with: enough for the whole of most matches on a page.
constexpr std::uint64_t kFirstSlice = 1000;

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) {
        return FormatText("error %d", {code});
    }
    return reinterpret_cast<const char*>(buffer);
}

// Where the character that starts at `offset` ends (the subject is valid UTF-8).
std::size_t NextCharacter(std::string_view subject, std::size_t offset) {
    ++offset;
    while (offset < subject.size() &&
           (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80) {
        ++offset;
    }
    return offset;
}

}  // namespace

struct ParserRegex::Impl {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data;
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context;
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> jitStack;

    std::uint32_t matchLimit = 0;

    int Run(std::string_view subject, std::size_t offset, std::uint32_t options,
            std::uint32_t limit) const {
        pcre2_set_match_limit(context.get(), limit);
        return pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(),
                           offset, options | PCRE2_NO_UTF_CHECK, data.get(), context.get());
    }

    // The matcher does not tell the steps it took. So a match that has to pay for them starts
    // with a small limit and tries again with four times as much whenever it runs out; it
    // pays every limit it tried, at most a few times the work it did, and a cheap match pays
    // little.
    int RunPaying(std::string_view subject, std::size_t offset, std::uint32_t options,
                  RegexWork& work) const {
        std::uint64_t slice = kFirstSlice;
        while (true) {
            RequireRegexWork(work);
            const auto limit =
                static_cast<std::uint32_t>(std::min<std::uint64_t>({slice, matchLimit, work.left}));
            const int found = Run(subject, offset, options, limit);
            work.left -= limit;
            if (found != PCRE2_ERROR_MATCHLIMIT || limit == matchLimit) {
                return found;
            }
            slice *= 4;
        }
    }

    // The match at `offset` with the given options; nothing when there is none.
    std::optional<RegexMatch> Match(std::string_view subject, std::size_t offset,
                                    std::uint32_t options, RegexWork* work) const {
        const int found = work != nullptr ? RunPaying(subject, offset, options, *work)
                                          : Run(subject, offset, options, matchLimit);
        if (found == PCRE2_ERROR_NOMATCH) {
            return std::nullopt;
        }
        if (found == PCRE2_ERROR_MATCHLIMIT || found == PCRE2_ERROR_DEPTHLIMIT ||
            found == PCRE2_ERROR_HEAPLIMIT || found == PCRE2_ERROR_JIT_STACKLIMIT) {
            throw RegexError(
                FormatText("The regular expression needs too much work on this text (%s)",
                           {ErrorText(found)}));
        }
        if (found == PCRE2_ERROR_NOMEMORY) {
            throw std::bad_alloc();
        }
        if (found < 0) {
            throw RegexError(FormatText("The regular expression failed: %s", {ErrorText(found)}));
        }
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(data.get());
        RegexMatch match;
        match.start = vector[0];
        match.end = vector[1];
        // Group 1 exists only when the match vector reached it and the group took part.
        if (found >= 2 && vector[2] != PCRE2_UNSET) {
            match.group1.assign(subject.substr(vector[2], vector[3] - vector[2]));
        }
        return match;
    }
};

void RequireRegexWork(const RegexWork& work) {
    if (work.left == 0) {
        throw RegexError(
            "The regular expressions of this script have done all the work one run may do");
    }
}

ParserRegex::ParserRegex(std::string_view pattern, RegexSyntax syntax, RegexLimits limits)
    : impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    // The pattern came from the script as UTF-16 turned into UTF-8, so it is valid; UCP
    // makes \w, \d and \b see Cyrillic letters as letters, as a Unicode Perl does.
    // A literal takes no UCP; in UTF mode its caseless compare folds every letter anyway.
    const std::uint32_t options =
        PCRE2_UTF | (syntax == RegexSyntax::Perl ? PCRE2_UCP | PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY
                                                 : PCRE2_LITERAL | PCRE2_CASELESS);
    impl_->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                    options, &error, &errorOffset, nullptr));
    if (!impl_->code) {
        throw RegexError(FormatText("The regular expression is not valid at offset %d: %s",
                                    {static_cast<std::int64_t>(errorOffset), ErrorText(error)}));
    }
    impl_->data.reset(pcre2_match_data_create_from_pattern(impl_->code.get(), nullptr));
    impl_->context.reset(pcre2_match_context_create(nullptr));
    if (!impl_->data || !impl_->context) {
        throw std::bad_alloc();
    }
    impl_->matchLimit = limits.matchLimit;
    pcre2_set_depth_limit(impl_->context.get(), limits.depthLimit);
    pcre2_set_heap_limit(impl_->context.get(), limits.heapLimitKiB);
    // Compiled to machine code a match runs many times faster, so that even one that ends
    // at a limit takes a moment. Where the library has no JIT, the interpreter does the work.
    if (pcre2_jit_compile(impl_->code.get(), PCRE2_JIT_COMPLETE) == 0) {
        impl_->jitStack.reset(
            pcre2_jit_stack_create(std::size_t{32} * 1024, limits.jitStackBytes, nullptr));
        if (!impl_->jitStack) {
            throw std::bad_alloc();
        }
        pcre2_jit_stack_assign(impl_->context.get(), nullptr, impl_->jitStack.get());
    }
}

ParserRegex::~ParserRegex() = default;

std::optional<RegexMatch> ParserRegex::Find(std::string_view subject, std::size_t offset,
                                            bool afterEmpty, RegexWork* work) const {
    if (offset > subject.size()) {
        return std::nullopt;
    }
    if (afterEmpty) {
        // Perl's rule: first a non-empty match at the same place, else one character on.
        if (auto match =
                impl_->Match(subject, offset, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED, work)) {
            return match;
        }
        if (offset >= subject.size()) {
            return std::nullopt;
        }
        offset = NextCharacter(subject, offset);
    }
    return impl_->Match(subject, offset, 0, work);
}

}  // namespace corvane

/*
 * Write and WriteLast both end in Put, which serialises the line before taking the mutex and then
 * checks, writes and flushes while holding it.
 */
#include "json_lines.h"

#include <ostream>

namespace corvane::publish {

JsonLines::JsonLines(std::ostream& out) : out_(out) {}

void JsonLines::Write(const nlohmann::ordered_json& line) {
    Put(line, false);
}

void JsonLines::WriteLast(const nlohmann::ordered_json& line) {
    Put(line, true);
}

void JsonLines::Put(const nlohmann::ordered_json& line, bool last) {
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    const std::lock_guard lock(mutex_);
    if (sealed_) {
        return;
    }
    // Set under the same lock as the output, so no line can follow the last.
    sealed_ = last;
    out_ << text << '\n';
    out_.flush();
}

}  // namespace corvane::publish

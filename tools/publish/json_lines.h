#pragma once

#include <iosfwd>
#include <mutex>
#include <nlohmann/json.hpp>

namespace corvane::publish {

// One JSON object per line, each flushed at once, so that a reader following a run sees a
// line as soon as it happens and not when a buffer fills. Texts from outside (a mirror's
// document) may hold bytes that are no UTF-8; they are replaced rather than failing the
// line. Callable from any thread.
class JsonLines {
  public:
    explicit JsonLines(std::ostream& out);

    void Write(const nlohmann::ordered_json& line);
    // Writes the last line: every later Write is dropped, so that nothing follows it even
    // from threads the process is about to leave behind.
    void WriteLast(const nlohmann::ordered_json& line);

  private:
    void Put(const nlohmann::ordered_json& line, bool last);

    std::mutex mutex_;
    bool sealed_ = false;
    std::ostream& out_;
};

}  // namespace corvane::publish

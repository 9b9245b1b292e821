#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "support/child_process.h"

namespace corvane::testing {

// tinyproxy on 127.0.0.1 with BasicAuth. It cannot listen on a port the system picks, so
// a free port is chosen, written into its configuration, and another one tried when the
// proxy fails to bind it.
class TinyproxyProcess {
  public:
    TinyproxyProcess(const std::filesystem::path& folder, const std::string& user,
                     const std::string& password);

    static bool Available();
    bool Running() const { return process_ != nullptr; }
    int Port() const { return port_; }
    // The proxy's log, for a failing test's message.
    std::string Log() const;

  private:
    std::filesystem::path folder_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = 0;
};

}  // namespace corvane::testing

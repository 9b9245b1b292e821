#pragma once

#include <functional>
#include <string>

namespace corvane::testing {

// Runs `body` on a thread of its own inside a fresh network namespace with only the
// loopback interface up, so that name lookups cannot leave the machine (no resolver is
// reachable). Threads that `body` starts inherit the namespace. Returns false, with the
// reason, when such a namespace cannot be made here (not root, no namespaces, or a host
// resolver that works through a local daemon outside the namespace); `body` then never runs.
bool RunInPrivateNetwork(const std::function<void()>& body, std::string& whyNot);

}  // namespace corvane::testing

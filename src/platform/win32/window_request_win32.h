#pragma once

#include <string>
#include <vector>

namespace corvane {

// The run helper's answer (without its marker) to a request on another program's window:
// the request's words as given on its command line (run_helper_protocol.h lists them).
std::string AnswerWindowRequest(const std::vector<std::string>& words);

}  // namespace corvane

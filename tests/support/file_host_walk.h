#pragma once

#include <string>

#include "net/http_client.h"

namespace corvane::testing {

// Walks a LoopbackFileHost from its landing page to the file's direct address with the
// client, the way the sample parser scripts do: landing page, form page (the session
// cookie), the token posted back, the countdown page's link. Throws std::runtime_error when
// a page lacks what the walk looks for, HttpError when a request fails.
std::string WalkToDirectUrl(HttpClient& client, const std::string& landingUrl);

}  // namespace corvane::testing

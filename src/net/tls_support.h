#pragma once

namespace corvane {

// Whether the transfer library was built with TLS, so that "https" addresses can work.
bool CurlSupportsTls();

}  // namespace corvane

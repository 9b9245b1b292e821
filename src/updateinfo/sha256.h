#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace corvane {

// SHA-256 in steps, on OpenSSL's libcrypto (already loaded by libcurl), whose code uses the
// processor's SHA instructions: hashing a multi-gigabyte update file before it runs takes
// seconds, not tens of them.
class Sha256 {
  public:
    Sha256();  // throws std::runtime_error when the library cannot give the digest
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::string_view bytes);
    // The digest as 64 lower-case hex digits; the object cannot be updated afterwards.
    std::string FinalHex();

  private:
    struct Context;
    std::unique_ptr<Context> context_;
};

}  // namespace corvane

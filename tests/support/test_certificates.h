#pragma once

#include <filesystem>
#include <string>

namespace corvane::testing {

// A certificate authority made for one test run (openssl command line), and server
// certificates it signs. Files are PEM, in `folder`.
class TestCertificates {
  public:
    // Throws when openssl is missing or fails.
    explicit TestCertificates(const std::filesystem::path& folder);

    const std::filesystem::path& CaFile() const { return caCert_; }
    // A server certificate for 127.0.0.1 and localhost, signed by the CA.
    const std::filesystem::path& ServerCert() const { return serverCert_; }
    const std::filesystem::path& ServerKey() const { return serverKey_; }
    // Signed by the CA but for another host name only.
    const std::filesystem::path& OtherHostCert() const { return otherCert_; }
    const std::filesystem::path& OtherHostKey() const { return otherKey_; }
    // Self-signed, trusted by nobody.
    const std::filesystem::path& SelfSignedCert() const { return selfCert_; }
    const std::filesystem::path& SelfSignedKey() const { return selfKey_; }

  private:
    void Issue(const std::string& name, const std::string& subjectAltName,
               std::filesystem::path& cert, std::filesystem::path& key);

    std::filesystem::path folder_;
    std::filesystem::path caCert_, caKey_;
    std::filesystem::path serverCert_, serverKey_;
    std::filesystem::path otherCert_, otherKey_;
    std::filesystem::path selfCert_, selfKey_;
};

}  // namespace corvane::testing

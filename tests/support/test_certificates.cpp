/*
 * Builds short-lived PEM certificates by running the openssl command line. The constructor makes
 * the CA first because Issue signs with caCert_ and caKey_, then two server certificates, and last
 * a self-signed pair the CA has no part in. Run turns a non-zero result into an exception, so
 * construction ends at the first step that fails.
 */
#include "support/test_certificates.h"

#include <fstream>
#include <stdexcept>

#include "support/child_process.h"

namespace corvane::testing {

namespace {

void Run(const std::vector<std::string>& argv, const std::filesystem::path& log) {
    if (RunProgram(argv, log) != 0) {
        // argv[1] is the openssl subcommand, so the message starts "openssl failed: req"; argv
        // needs at least two elements.
        throw std::runtime_error("openssl failed: " + argv[1] + " (see " + log.string() + ")");
    }
}

}  // namespace

TestCertificates::TestCertificates(const std::filesystem::path& folder) : folder_(folder) {
    if (!ProgramAvailable("openssl")) {
        throw std::runtime_error("openssl is not installed");
    }
    const std::filesystem::path log = folder_ / "openssl.log";
    caCert_ = folder_ / "ca.pem";
    caKey_ = folder_ / "ca.key";
    Run({"openssl",
         "req",
         "-x509",
         "-newkey",
         "ec",
         "-pkeyopt",
         "ec_paramgen_curve:prime256v1",
         "-nodes",
         "-keyout",
         caKey_.string(),
         "-out",
         caCert_.string(),
         "-days",
         "2",
         "-subj",
         "/CN=Corvane Test CA",
         "-addext",
         "basicConstraints=critical,CA:TRUE",
         "-addext",
         "keyUsage=critical,keyCertSign,cRLSign"},
        log);
    Issue("server", "subjectAltName=IP:127.0.0.1,DNS:localhost", serverCert_, serverKey_);
    Issue("other", "subjectAltName=DNS:mirror.invalid", otherCert_, otherKey_);

    selfCert_ = folder_ / "self.pem";
    selfKey_ = folder_ / "self.key";
    Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", selfKey_.string(), "-out", selfCert_.string(), "-days", "2", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
        log);
}

// Sets cert and key through the references, then has openssl make a key with a request and sign
// that request with the CA.
void TestCertificates::Issue(const std::string& name, const std::string& subjectAltName,
                             std::filesystem::path& cert, std::filesystem::path& key) {
    const std::filesystem::path log = folder_ / "openssl.log";
    const std::filesystem::path request = folder_ / (name + ".csr");
    const std::filesystem::path extensions = folder_ / (name + ".ext");
    cert = folder_ / (name + ".pem");
    key = folder_ / (name + ".key");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(extensions) << subjectAltName << "\n"
                              << "basicConstraints=CA:FALSE\n"
                              << "extendedKeyUsage=serverAuth\n";
    Run({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
         "-nodes", "-keyout", key.string(), "-out", request.string(), "-subj", "/CN=" + name},
        log);
    Run({"openssl", "x509", "-req", "-in", request.string(), "-CA", caCert_.string(), "-CAkey",
         caKey_.string(), "-CAcreateserial", "-out", cert.string(), "-days", "2", "-extfile",
         extensions.string()},
        log);
}

}  // namespace corvane::testing

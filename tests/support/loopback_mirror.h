#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/loopback_http_server.h"
#include "support/raw_socket_server.h"
#include "support/temp_dir.h"
#include "updateinfo/info_package.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/scrambler.h"
#include "updateinfo/zip_package_writer.h"

namespace corvane::testing {

// One reply of the mirror fixture.
struct MirrorReply {
    MirrorReply(int status_ = 200, std::string body_ = {},
                std::string contentType_ = "application/zip", std::string location_ = {})
        : status(status_),
          body(std::move(body_)),
          contentType(std::move(contentType_)),
          location(std::move(location_)) {}

    int status;
    std::string body;
    std::string contentType;
    std::string location;  // sent as Location when set (redirects)
};

// Mirrors on one loopback HTTP server: each mirror is a folder ("/m1/", "/m2/", ...) whose
// files are set by the test; anything not set answers 404. Requests are logged in order.
class LoopbackMirror {
  public:
    LoopbackMirror();
    // Over TLS with the given PEM certificate chain and key.
    LoopbackMirror(const std::string& certificateFile, const std::string& keyFile);
    LoopbackMirror(const LoopbackMirror&) = delete;
    LoopbackMirror& operator=(const LoopbackMirror&) = delete;

    void Serve(const std::string& path, MirrorReply reply);
    // "http://127.0.0.1:PORT" + path.
    std::string Url(const std::string& path) const;
    std::vector<std::string> RequestedPaths() const;
    int Port() const { return server_.Port(); }

  private:
    void Install();

    LoopbackHttpServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, MirrorReply> replies_;
    std::vector<std::string> requested_;
};

// Peers that misbehave below HTTP, each with a base address ending in "/".
class FaultyPeer {
  public:
    enum class Kind { Silent, CloseWithoutReply, Reset, Trickle };
    explicit FaultyPeer(Kind kind);

    std::string BaseUrl() const { return server_->BaseUrl() + "/"; }
    int Requests() const { return server_->Requests(); }
    bool WaitForRequests(int count) {
        return server_->WaitForRequests(count, std::chrono::seconds(30));
    }

  private:
    std::unique_ptr<RawSocketServer> server_;
};

// The game the test packages are made for, unless a test names another.
inline constexpr const char* kTestGameGuid = "{11111111-2222-3333-4444-555555555555}";

// Builds the packages a publisher puts on the mirrors for one game, signed with a key pair
// of its own.
class TestPublisher {
  public:
    explicit TestPublisher(std::string gameGuid = kTestGameGuid);

    const PublisherPublicKey& PublicKey() const { return keys_.publicKey; }
    const PublisherSecretKey& SecretKey() const { return keys_.secretKey; }
    const std::string& GameGuid() const { return gameGuid_; }

    // A version-info package of signed documents (UTF-8 texts, stored as UTF-16LE).
    std::string InfoPackage(const std::vector<InfoDocument>& documents) const;
    // A parser package: the scrambled code and its signature.
    std::string ParserPackage(const std::string& code, const ScramblerParams& params) const;
    // Any entries, as given.
    std::string Zip(const std::vector<ZipPackageEntry>& entries) const;

  private:
    PublisherKeyPair keys_;
    std::string gameGuid_;
    TempDir scratch_;
};

// A document text for version `version` with a description.
std::string VersionDocument(int version, const std::string& description = "update");

}  // namespace corvane::testing

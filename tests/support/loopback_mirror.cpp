/*
 * Provides update mirrors for tests: an HTTP server with replies set per path, a peer that breaks
 * connections in chosen ways, and a builder of signed packages to put on the mirror. A test builds
 * a package with TestPublisher, hands its bytes to Serve and gives the client the matching Url.
 * Replies and the request log are shared between the test and the server threads under one mutex.
 * FaultyPeer works on raw sockets instead, because its faults lie below what an HTTP server would
 * send.
 */
#include "support/loopback_mirror.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "updateinfo/publisher_signature.h"

namespace corvane::testing {

LoopbackMirror::LoopbackMirror() {
    Install();
}

LoopbackMirror::LoopbackMirror(const std::string& certificateFile, const std::string& keyFile)
    : server_(certificateFile, keyFile) {
    Install();
}

// One route catches every GET path and looks the reply up at request time, so Serve can add or
// replace replies while the server runs. The route is registered before Start.
void LoopbackMirror::Install() {
    server_.Server().Get(
        ".*", [this](const httplib::Request& request, httplib::Response& response) {
            MirrorReply reply{404, "Not Found", "text/plain", ""};
            {
                std::lock_guard lock(mutex_);
                requested_.push_back(request.path);
                // The whole path has to match. The reply is copied under the lock, so a later
                // Serve for the same path cannot change it while it is being sent.
                if (const auto found = replies_.find(request.path); found != replies_.end()) {
                    reply = found->second;
                }
            }
            response.status = reply.status;
            if (!reply.location.empty()) {
                response.set_header("Location", reply.location);
            }
            response.set_content(reply.body, reply.contentType.c_str());
        });
    server_.Start();
}

void LoopbackMirror::Serve(const std::string& path, MirrorReply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

std::string LoopbackMirror::Url(const std::string& path) const {
    return server_.BaseUrl() + path;
}

std::vector<std::string> LoopbackMirror::RequestedPaths() const {
    std::lock_guard lock(mutex_);
    return requested_;
}

FaultyPeer::FaultyPeer(Kind kind) {
    // The handler uses server_, which is assigned only after the server has started; clients learn
    // the port through BaseUrl(), so after construction.
    server_ = std::make_unique<RawSocketServer>([this, kind](RawConnection& connection) {
        if (connection.ReadRequestHead().empty()) {
            return;
        }
        // Counted before the fault happens, so a test can wait for the request while the client is
        // still waiting for its reply.
        server_->NoteRequest();
        switch (kind) {
            case Kind::Silent:
                connection.WaitUntilPeerCloses();
                break;
            case Kind::CloseWithoutReply:
                connection.Close();
                break;
            case Kind::Reset:
                connection.Reset();
                break;
            case Kind::Trickle:
                // A byte every 50 ms, until the client gives up: never silent for long.
                if (connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")) {
                    while (connection.Send("x")) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    }
                }
                break;
        }
    });
}

TestPublisher::TestPublisher(std::string gameGuid)
    : keys_(GeneratePublisherKeyPair()), gameGuid_(std::move(gameGuid)) {}

std::string TestPublisher::Zip(const std::vector<ZipPackageEntry>& entries) const {
    // Shared by all publishers in the process and atomic, so parallel calls write to different
    // files.
    static std::atomic<int> counter{0};
    const auto path = scratch_ / ("package" + std::to_string(counter++) + ".zip");
    std::string errorText;
    if (!WriteZipPackage(path, entries, errorText)) {
        throw std::runtime_error(errorText);
    }
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TestPublisher::InfoPackage(const std::vector<InfoDocument>& documents) const {
    return Zip(SignedInfoPackageEntries(documents, gameGuid_, keys_.secretKey));
}

// The signature covers the plain code, not the scrambled bytes, so it can be checked only after
// unscrambling.
std::string TestPublisher::ParserPackage(const std::string& code,
                                         const ScramblerParams& params) const {
    return Zip({{"Parser.bin", ScrambleBytes(code, params)},
                {"Parser.sig",
                 SignPublisherContent(SignedMessageHead::ParserCode(), code, keys_.secretKey)}});
}

// For version 7 the text has "Version=7" and "PatchName=patch7.exe". The links use the reserved
// .invalid domain, which never resolves to a real host.
std::string VersionDocument(int version, const std::string& description) {
    return "[Game]\r\nVersion=" + std::to_string(version) + "\r\nPatchName=patch" +
           std::to_string(version) +
           ".exe\r\nPatchFileLinks=One;http://one.invalid/|Two;http://two.invalid/\r\n"
           "[Ru]\r\nGameDesc=" +
           description + "\r\n[En]\r\nGameDesc=" + description + "\r\n";
}

}  // namespace corvane::testing

#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/hosted_file.h"
#include "support/loopback_http_server.h"

namespace corvane::testing {

// What goes wrong with the file of a LoopbackFileHost.
enum class FileFault {
    None,
    NotFound,     // the file's address answers 404
    EmptyBody,    // 200 with Content-Length 0
    NoLength,     // the body comes chunked, without an announced length
    CloseAfter,   // the connection closes after `faultAfterBytes` bytes of the body
    StallAfter,   // after `faultAfterBytes` bytes nothing more comes until the host stops
    WrongCookie,  // the file's address refuses the session cookie the form page gave (403)
    Endless,      // chunked, the file over and over: a body that never ends
};

struct FileHostOptions {
    std::string fileName = "update.exe";
    int countdownSeconds = 3;  // only said on the page; the link works at once
    FileFault fault = FileFault::None;
    std::uint64_t faultAfterBytes = 0;
};

// One request the host saw.
struct FileHostRequest {
    std::string method;
    std::string path;
    std::string userAgent;
    std::string cookie;
};

// A small file-hosting site on 127.0.0.1 (port picked by the system), walked the way a
// parser script walks such a site:
//   GET  /f/ID             landing page, with a link <a id="free" href="ABSOLUTE">
//   GET  /f/ID/free        form page; sets the session cookie "lsid"; the form posts to the
//                          relative action "ticket" with the hidden fields op and token
//   POST /f/ID/ticket      (url-encoded or multipart) checks the cookie and the token (403
//                          otherwise) and answers the countdown page: "Please wait
//                          <span id="countdown">N</span> seconds" and <a id="direct"
//                          href="ABSOLUTE">, the address of the file
//   GET  /d/TICKET/NAME    302 to /s/TICKET/NAME
//   GET  /s/TICKET/NAME    the file, only with the cookie of the ticket's session (403)
//   GET  /open/NAME        the file without the walk, for side-by-side runs with other
//                          clients
// Links are absolute, made from the request's Host header. The file streams from its
// HostedFile, so its size is up to the test. Faults apply to both file addresses.
class LoopbackFileHost {
  public:
    explicit LoopbackFileHost(HostedFile file, FileHostOptions options = {});
    ~LoopbackFileHost();
    LoopbackFileHost(const LoopbackFileHost&) = delete;
    LoopbackFileHost& operator=(const LoopbackFileHost&) = delete;

    void SetFault(FileFault fault, std::uint64_t afterBytes = 0);
    void SetCountdownSeconds(int seconds);

    int Port() const { return server_->Port(); }
    std::string BaseUrl() const { return server_->BaseUrl(); }
    // What a mirror link of the update points at.
    std::string LandingUrl() const;
    std::string OpenFileUrl() const;
    const HostedFile& File() const { return file_; }
    const std::string& FileName() const { return fileName_; }

    std::vector<FileHostRequest> Requests() const;
    // Requests whose path starts with prefix ("/s/" for the file behind the walk).
    std::vector<FileHostRequest> RequestsTo(const std::string& prefix) const;
    // Waits until a transfer of the file has reached its StallAfter point.
    bool WaitUntilStalled(std::chrono::milliseconds timeout);

  private:
    void Install();
    void Note(const httplib::Request& request);
    void ServeFile(const httplib::Request& request, httplib::Response& response);
    std::string NewSecret();

    HostedFile file_;
    std::string fileName_;
    std::string fileId_;
    std::unique_ptr<LoopbackHttpServer> server_;

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    int stalls_ = 0;
    int countdownSeconds_;
    FileFault fault_;
    std::uint64_t faultAfterBytes_;
    std::map<std::string, std::string> tokens_;   // session -> token
    std::map<std::string, std::string> tickets_;  // ticket -> session
    std::vector<FileHostRequest> requests_;
};

}  // namespace corvane::testing

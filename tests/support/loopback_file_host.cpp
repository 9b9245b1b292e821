/*
 * Serves one file through a small download site whose pages have to be walked in order. The form
 * page stores a session with its token, the posted form is checked against that pair and yields a
 * ticket bound to the session, and the file address compares the cookie with the ticket's session.
 * Each handler first logs its request, then checks it, and ServeFile streams the body with the
 * fault set when the transfer began. Handlers run on server threads, so one mutex guards the maps,
 * the log and the settings. Routes are registered before the server starts, and the server is
 * destroyed before the state its handlers use.
 */
#include "support/loopback_file_host.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace corvane::testing {
namespace {

// Upper bound for one call of the content provider, and the size of the read buffer: 262144 bytes.
// A larger file goes out over several calls.
constexpr std::size_t kChunk = std::size_t{256} * 1024;
constexpr const char* kSessionCookie = "lsid";
constexpr const char* kHtml = "text/html; charset=utf-8";

std::string Page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"><title>" + title +
           " - LoopShare</title></head>\n<body>\n" + body + "</body>\n</html>\n";
}

// Builds links from the address the client itself used, so they lead back the same way; without a
// Host header the loopback address and the port stand in.
std::string Origin(const httplib::Request& request, int port) {
    const std::string host = request.get_header_value("Host");
    return "http://" + (host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
}

// The value of one cookie of a Cookie header; empty when it is not there.
std::string CookieValue(const std::string& header, const std::string& name) {
    std::size_t start = 0;
    while (start < header.size()) {
        std::size_t end = header.find(';', start);
        if (end == std::string::npos) {
            end = header.size();
        }
        std::string pair = header.substr(start, end - start);
        // Browsers separate pairs with "; ", so in "a=1; lsid=ab" the second piece is " lsid=ab"
        // and loses its leading space here. A piece of nothing but spaces becomes empty, because
        // npos erases all of it.
        pair.erase(0, pair.find_first_not_of(' '));
        // The "=" belongs to the comparison, so a cookie whose name merely begins with the wanted
        // name does not match.
        if (pair.starts_with(name + "=")) {
            return pair.substr(name.size() + 1);
        }
        start = end + 1;
    }
    return {};
}

// A posted field, url-encoded or multipart.
std::string FormValue(const httplib::Request& request, const std::string& name) {
    // httplib keeps multipart fields apart from url-encoded parameters, so they are looked up with
    // different calls. A missing field gives an empty string either way.
    if (request.is_multipart_form_data()) {
        return request.has_file(name) ? request.get_file_value(name).content : std::string();
    }
    return request.get_param_value(name);
}

void Refuse(httplib::Response& response, int status, const std::string& why) {
    response.status = status;
    response.set_content(Page("Error", "<p class=\"error\">" + why + "</p>\n"), kHtml);
}

}  // namespace

// The order in the body matters: the routes contain fileId_, so it is made before Install, and
// Start comes last so that no request meets a half-registered site.
LoopbackFileHost::LoopbackFileHost(HostedFile file, FileHostOptions options)
    : file_(std::move(file)),
      fileName_(std::move(options.fileName)),
      server_(std::make_unique<LoopbackHttpServer>()),
      countdownSeconds_(options.countdownSeconds),
      fault_(options.fault),
      faultAfterBytes_(options.faultAfterBytes) {
    fileId_ = NewSecret().substr(0, 8);
    Install();
    server_->Start();
}

LoopbackFileHost::~LoopbackFileHost() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the mutex, so a stalled transfer cannot check the flag, miss the notification
        // and then sleep for good. Without the wake-up, the server shutdown below would wait for
        // handlers that never return.
        stopping_ = true;
    }
    changed_.notify_all();
    // Stopped here, while the state that stalled transfers wait on still exists.
    server_.reset();
}

// Takes effect for transfers that begin afterwards; ServeFile copies both values, so a running
// transfer keeps the ones it started with.
void LoopbackFileHost::SetFault(FileFault fault, std::uint64_t afterBytes) {
    const std::lock_guard lock(mutex_);
    fault_ = fault;
    faultAfterBytes_ = afterBytes;
}

void LoopbackFileHost::SetCountdownSeconds(int seconds) {
    const std::lock_guard lock(mutex_);
    countdownSeconds_ = seconds;
}

std::string LoopbackFileHost::LandingUrl() const {
    return BaseUrl() + "/f/" + fileId_;
}

std::string LoopbackFileHost::OpenFileUrl() const {
    return BaseUrl() + "/open/" + fileName_;
}

// Returns a copy made under the lock, so the caller can go through it while further requests are
// being logged.
std::vector<FileHostRequest> LoopbackFileHost::Requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

// Filters the copy from Requests(), which takes the mutex itself; the mutex is not recursive, so
// it must not be held here.
std::vector<FileHostRequest> LoopbackFileHost::RequestsTo(const std::string& prefix) const {
    std::vector<FileHostRequest> matching = Requests();
    std::erase_if(matching, [&](const FileHostRequest& request) {
        return !request.path.starts_with(prefix);
    });
    return matching;
}

// The stall count only grows, so after one transfer has stalled, later calls return true at once.
// False means the timeout passed without a stall.
bool LoopbackFileHost::WaitUntilStalled(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [this] { return stalls_ > 0; });
}

std::string LoopbackFileHost::NewSecret() {
    // One generator per thread, so handlers on different threads can draw values without a lock,
    // even while one of them holds mutex_.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // 16 hex digits and the terminating zero. The format pads with zeros, so the length is fixed
    // and the text fits the [0-9a-f]+ part of the ticket routes.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// Takes mutex_ itself, so handlers call it before their own locked section.
void LoopbackFileHost::Note(const httplib::Request& request) {
    const std::lock_guard lock(mutex_);
    requests_.push_back({request.method, request.path, request.get_header_value("User-Agent"),
                         request.get_header_value("Cookie")});
}

// Registers the routes of the walk and the direct address. The handlers capture this, which is why
// the server may not outlive the object.
void LoopbackFileHost::Install() {
    httplib::Server& server = server_->Server();
    const std::string landing = "/f/" + fileId_;

    server.Get(landing, [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        const std::string origin = Origin(request, Port());
        response.set_content(
            Page(fileName_, "<h1>" + fileName_ + "</h1>\n<p>Size: " + std::to_string(file_.Size()) +
                                " bytes</p>\n<a id=\"free\" href=\"" + origin + "/f/" + fileId_ +
                                "/free\">Free download</a>\n"),
            kHtml);
    });

    server.Get(
        landing + "/free", [this](const httplib::Request& request, httplib::Response& response) {
            Note(request);
            const std::string session = NewSecret();
            // Two secrets in a row, 32 hex digits. Each visit to the form page makes a new session
            // and token, and earlier ones stay valid.
            const std::string token = NewSecret() + NewSecret();
            {
                const std::lock_guard lock(mutex_);
                tokens_[session] = token;
            }
            response.set_header("Set-Cookie",
                                std::string(kSessionCookie) + "=" + session + "; Path=/; HttpOnly");
            // The relative action "ticket" resolves against /f/ID/free to /f/ID/ticket, the route
            // registered next.
            response.set_content(
                Page(fileName_,
                     "<form method=\"post\" action=\"ticket\">\n"
                     "<input type=\"hidden\" name=\"op\" value=\"download2\">\n"
                     "<input type=\"hidden\" name=\"token\" value=\"" +
                         token +
                         "\">\n"
                         "<input type=\"submit\" value=\"Create download link\">\n</form>\n"),
                kHtml);
        });

    server.Post(landing + "/ticket", [this](const httplib::Request& request,
                                            httplib::Response& response) {
        Note(request);
        const std::string session = CookieValue(request.get_header_value("Cookie"), kSessionCookie);
        std::string ticket;
        int countdown = 0;
        {
            const std::lock_guard lock(mutex_);
            const auto known = tokens_.find(session);
            // An unknown session is refused before the token is compared, since only a found entry
            // has a token to compare with.
            if (session.empty() || known == tokens_.end()) {
                return Refuse(response, 403, "Your session has expired.");
            }
            if (FormValue(request, "op") != "download2" ||
                FormValue(request, "token") != known->second) {
                return Refuse(response, 403, "Wrong token.");
            }
            ticket = NewSecret();
            // Ties the ticket to the session that posted the form. The token is not used up, so
            // posting the same form again gives another ticket.
            tickets_[ticket] = session;
            // Copied while locked, so the page can be built after the mutex is released.
            countdown = countdownSeconds_;
        }
        const std::string link = Origin(request, Port()) + "/d/" + ticket + "/" + fileName_;
        response.set_content(
            Page(fileName_, "<p>Please wait <span id=\"countdown\">" + std::to_string(countdown) +
                                "</span> seconds, then use the link below.</p>\n"
                                "<a id=\"direct\" href=\"" +
                                link + "\">Download " + fileName_ + "</a>\n"),
            kHtml);
    });

    // Checks the ticket and the file name but not the cookie; the session is compared only at the
    // /s/ address the redirect leads to.
    server.Get(R"(/d/([0-9a-f]+)/(.+))", [this](const httplib::Request& request,
                                                httplib::Response& response) {
        Note(request);
        const std::string ticket = request.matches[1];
        {
            const std::lock_guard lock(mutex_);
            if (!tickets_.contains(ticket) || request.matches[2] != fileName_) {
                return Refuse(response, 404, "No such file.");
            }
        }
        response.set_redirect(Origin(request, Port()) + "/s/" + ticket + "/" + fileName_);
    });

    server.Get(R"(/s/([0-9a-f]+)/(.+))", [this](const httplib::Request& request,
                                                httplib::Response& response) {
        Note(request);
        const std::string ticket = request.matches[1];
        const std::string session = CookieValue(request.get_header_value("Cookie"), kSessionCookie);
        {
            const std::lock_guard lock(mutex_);
            const auto known = tickets_.find(ticket);
            // An unknown ticket or a wrong name answers 404 before the cookie is looked at; a 403
            // therefore means that the ticket exists.
            if (known == tickets_.end() || request.matches[2] != fileName_) {
                return Refuse(response, 404, "No such file.");
            }
            // With WrongCookie even the right session is refused, so a client sees the 403
            // although it did the walk correctly.
            if (session != known->second || fault_ == FileFault::WrongCookie) {
                return Refuse(response, 403, "Access denied.");
            }
        }
        // Called after the lock is released, because ServeFile locks the same mutex.
        ServeFile(request, response);
    });

    // Needs no ticket and no cookie, so WrongCookie, which is tested in the /s/ handler, changes
    // nothing here.
    server.Get("/open/(.+)", [this](const httplib::Request& request, httplib::Response& response) {
        Note(request);
        if (request.matches[1] != fileName_) {
            return Refuse(response, 404, "No such file.");
        }
        ServeFile(request, response);
    });
}

// Answers NotFound and EmptyBody directly; the other cases share one sending lambda and differ in
// how httplib is told the length. The settings are copied first, so the mutex is not held while
// the body is sent.
void LoopbackFileHost::ServeFile(const httplib::Request&, httplib::Response& response) {
    FileFault fault = FileFault::None;
    std::uint64_t after = 0;
    {
        const std::lock_guard lock(mutex_);
        fault = fault_;
        after = faultAfterBytes_;
    }
    if (fault == FileFault::NotFound) {
        return Refuse(response, 404, "The file was deleted.");
    }
    response.set_header("Content-Disposition", "attachment; filename=\"" + fileName_ + "\"");
    if (fault == FileFault::EmptyBody) {
        response.set_content("", "application/octet-stream");
        return;
    }
    // Bytes from `offset` on, at most `room`; false ends the connection (the faults).
    auto send = [this, fault, after, buffer = std::make_shared<std::vector<char>>()](
                    std::uint64_t offset, std::uint64_t room, httplib::DataSink& sink) {
        std::uint64_t limit = room;
        if (fault == FileFault::CloseAfter || fault == FileFault::StallAfter) {
            // The cut is a position in the file. With after = 300000, the first call can send
            // 262144 bytes, the next at most 37856, and the call at offset 300000 closes or
            // stalls.
            if (offset >= after) {
                if (fault == FileFault::StallAfter) {
                    std::unique_lock lock(mutex_);
                    ++stalls_;
                    changed_.notify_all();
                    // Holds the server thread with the connection open until the destructor sets
                    // stopping_; the wait releases the mutex, so other requests go on.
                    changed_.wait(lock, [this] { return stopping_; });
                }
                return false;
            }
            // The offset is below after at this point, so the unsigned subtraction cannot wrap.
            limit = std::min(limit, after - offset);
        }
        limit = std::min<std::uint64_t>(limit, kChunk);
        const char* data = nullptr;
        std::size_t count = file_.Peek(offset, data);
        // Without a direct pointer from Peek, the bytes are read into the buffer, which copies of
        // the lambda share and which lives as long as the response's provider.
        if (data == nullptr) {
            buffer->resize(kChunk);
            count = file_.Read(offset, buffer->data(), static_cast<std::size_t>(limit));
            data = buffer->data();
        }
        // Peek is not told the limit, so its count is cut down here; otherwise a chunk could run
        // past the fault position.
        count = static_cast<std::size_t>(std::min<std::uint64_t>(count, limit));
        // A count of zero ends the transfer; returning true without progress would make httplib
        // call again for the same offset.
        return count > 0 && sink.write(data, count);
    };
    if (fault == FileFault::Endless) {
        response.set_chunked_content_provider(
            "application/octet-stream", [this, send](std::size_t offset, httplib::DataSink& sink) {
                // The offset counts all body bytes sent so far, so it is wrapped into the file:
                // for 1000 bytes, offset 2500 reads from 500 with room for 500. No call to done()
                // ends the body.
                const std::uint64_t at = offset % file_.Size();
                return send(at, file_.Size() - at, sink);
            });
        return;
    }
    if (fault == FileFault::NoLength) {
        response.set_chunked_content_provider(
            "application/octet-stream", [this, send](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= file_.Size()) {
                    // Writes the closing chunk, which tells the client that a body without an
                    // announced length is complete.
                    sink.done();
                    return true;
                }
                return send(offset, file_.Size() - offset, sink);
            });
        return;
    }
    // The full size is announced as the length even for CloseAfter and StallAfter, so the client
    // can tell that bytes are missing.
    response.set_content_provider(
        static_cast<std::size_t>(file_.Size()), "application/octet-stream",
        [send](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            return send(offset, length, sink);
        });
}

}  // namespace corvane::testing

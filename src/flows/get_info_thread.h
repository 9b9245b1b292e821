#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace corvane {

class DialogPort;
struct RunContext;

// What a retrieval hands back: the chosen document's text, or the text of the failure.
struct GetInfoResult {
    std::string ResultText;
    bool Result = false;  // true until an attempt failed, even when a later one succeeded
    // Whether ResultText is the chosen document, its signature checked. Only then is it read
    // as a document: a failure's text holds what a mirror said (a reason phrase, an entry
    // name), and a lone CR in it would start a new line of a forged document.
    bool DocumentVerified = false;
};

// The worker that fetches the version-info and parser packages. It owns its HTTP client
// (published as the run's ActiveHttpClient while it runs) and writes the run's MirrorList
// and ParserCodeBuffer; the fields below are read after it has ended.
class TGetInfoThread {
  public:
    explicit TGetInfoThread(RunContext& context);
    ~TGetInfoThread();
    TGetInfoThread(const TGetInfoThread&) = delete;
    TGetInfoThread& operator=(const TGetInfoThread&) = delete;

    // onFinished runs on the worker's thread once Finished() is true.
    void Start(std::function<void()> onFinished = {});
    bool Finished() const { return finished_.load(); }
    void Join();

    std::string Url;
    std::string ResultText;
    bool Result = false;
    bool DocumentVerified = false;  // as in GetInfoResult

  private:
    void Execute();

    RunContext& context_;
    std::thread thread_;
    std::atomic<bool> finished_{false};
};

// Runs one retrieval on a worker while the port keeps the windows alive, and returns the
// worker's result once it has ended.
GetInfoResult RunGetInfoThread(RunContext& context, DialogPort& port);

}  // namespace corvane

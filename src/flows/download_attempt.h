#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "download/download_defaults.h"
#include "model/cancel_token.h"
#include "model/update_info.h"

namespace corvane {

struct RunContext;

// One download attempt as the dialog starts it.
struct DownloadAttemptRequest {
    TLink Link;
    std::size_t MirrorIndex = 0;
    std::string UserAgent;  // the link's, or the default
    std::filesystem::path DestFilePath;
    std::filesystem::path TmpFilePath;
};

struct DownloadAttemptResult {
    bool Result = false;
    std::string ResultText;
    std::string PaxExceptionMsg;
};

// What an attempt's worker may ask of the windows. Each call blocks the worker until the
// windows have done it, and does nothing once they are going away.
class DownloadAttemptChannel {
  public:
    virtual ~DownloadAttemptChannel() = default;
    // The transfer's progress; the worker reports at most once a second besides its begin
    // and its end. total is 0 when the server announced no length; percent is the share
    // the line shows.
    virtual void Progress(std::int64_t received, std::int64_t total, double percent) = 0;
    // A message of the parser script, shown in a box while the worker waits.
    virtual void ShowMessage(const std::string& text) = 0;
    // Set by the dialog's Cancel and its closing; the attempt stops at once.
    virtual const std::shared_ptr<CancelToken>& Token() = 0;
};

// The program's attempt: the parser script stage on the worker's own client, then the
// transfer of the file with that client.
DownloadAttemptResult RunDownloadAttempt(RunContext& context, const DownloadAttemptRequest& request,
                                         DownloadAttemptChannel& channel);

// Runs one attempt on the calling (worker) thread: the parser script turns the link into a
// direct address, and the file is fetched into request.TmpFilePath. The windows' thread
// waits meanwhile, so the attempt may write the run's values that a parser script shares
// (the update's name and links, the chosen mirror).
using DownloadAttempt = std::function<DownloadAttemptResult(
    RunContext& context, const DownloadAttemptRequest& request, DownloadAttemptChannel& channel)>;

}  // namespace corvane

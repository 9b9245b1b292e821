#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "download/download_defaults.h"
#include "download/parser_shared_variables.h"
#include "model/cancel_token.h"
#include "model/update_info.h"
#include "settings/proxy_settings.h"
#include "text/localizer.h"

namespace corvane {

// One download attempt as the dialog starts it: everything the attempt's worker reads, by
// value, so that the windows' thread may go on reading and writing the run meanwhile.
struct DownloadAttemptRequest {
    TLink link;
    std::size_t MirrorIndex = 0;
    std::string UserAgent;  // the link's, or the default
    std::filesystem::path DestFilePath;
    std::filesystem::path TmpFilePath;
    // The run's values that a parser script shares; the script works on these copies.
    ParserSharedValues shared;
    // The unscrambled parser code (the script author's mode reads it anew into a copy).
    std::string parserCode;
    ProxySettings proxy;
    // Never null in an attempt the flow starts.
    std::shared_ptr<const TLocalizer> texts;
    std::filesystem::path UpdatesDir;
    bool UseParserPas = false;
    bool NoDownload = false;
    bool PatchIsTorrent = false;
};

struct DownloadAttemptResult {
    bool Result = false;
    std::string ResultText;
    // What the attempt leaves for the run, taken over on the windows' thread once its worker
    // has ended; unset where the attempt did not get that far (or has nothing to say).
    std::optional<ParserSharedValues> shared;
    std::optional<std::string> parserCode;
    std::optional<std::int32_t> ProxyPort;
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
    // Set by the dialog's Cancel and its closing; the attempt stops at once. Its stops end
    // the attempt's requests (the client's own registration) and its script.
    virtual const std::shared_ptr<CancelToken>& Token() = 0;
};

// Runs one attempt on the calling (worker) thread: the parser script turns the link into a
// direct address, and the file is fetched into request.TmpFilePath. It touches nothing but
// the request, the channel and what it makes itself.
using DownloadAttempt = std::function<DownloadAttemptResult(const DownloadAttemptRequest& request,
                                                            DownloadAttemptChannel& channel)>;

// The program's attempt: the parser script stage on the worker's own client, then the
// transfer of the file with that client.
DownloadAttemptResult RunDownloadAttempt(const DownloadAttemptRequest& request,
                                         DownloadAttemptChannel& channel);

}  // namespace corvane

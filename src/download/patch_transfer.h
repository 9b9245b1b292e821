#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "download/transfer_progress.h"
#include "model/cancel_token.h"
#include "net/http_client.h"
#include "text/localizer.h"

namespace corvane {

// A download attempt that failed on our side of the connection: the file could not be
// written, or the server sent nothing. The message is the one the user reads.
class PatchTransferError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct PatchTransferOptions {
    bool torrent = false;     // the update is a .torrent: an empty body is worded for it
    bool noDownload = false;  // nothing is fetched; an empty file stands in for the update
    // The size the signed document names, above 0 when it names one. The host's word is
    // worth nothing against it: a reply that announces more, or a body that grows past it,
    // ends the transfer as a damaged file, and the progress line counts towards it.
    std::int64_t signedSize = 0;
    // Called on the transferring thread at the start, at most once per whole second of the
    // transfer, and at the end (also of a failed transfer once its body had begun).
    std::function<void(const TransferProgress&)> onProgress;
};

// Where the transfer writes before the file is complete.
std::filesystem::path PartialPatchFilePath(const std::filesystem::path& patchFilePath);

// Fetches directUrl with the client as the parser script left it (its cookies, headers
// and connection stay in effect) and streams the body into PartialPatchFilePath(), created
// anew, never holding the file in memory. On success that file is renamed to patchFilePath
// (when the rename fails the attempt still counts, and whatever lies at patchFilePath is
// what the digest check later judges). A cancel of `cancel` disconnects the client and ends
// the transfer at once without renaming anything.
//
// Throws HttpError for network and HTTP failures, time-outs and the cancel, and
// PatchTransferError when the file cannot be created or written (the system's text, naming
// the file), or the body is empty or larger than options.signedSize (the update's or the
// torrent's "damaged" text). A partial file is left for the caller to delete.
void TransferPatchFile(HttpClient& client, const std::string& directUrl,
                       const std::filesystem::path& patchFilePath, const TLocalizer& texts,
                       const std::shared_ptr<CancelToken>& cancel,
                       const PatchTransferOptions& options = {});

}  // namespace corvane

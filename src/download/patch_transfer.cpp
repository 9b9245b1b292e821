#include "download/patch_transfer.h"

#include <ostream>
#include <system_error>

#include "download/file_write_buffer.h"
#include "platform/block_file.h"
#include "text/path_text.h"
#include "text/temporary_file_name.h"
#include "text/text_format.h"

namespace corvane {
namespace {

std::string FileFailureText(const char* action, const std::filesystem::path& path,
                            const std::string& systemText) {
    return FormatText("Cannot %s the file \"%s\": %s", {action, PathToUtf8(path), systemText});
}

// What a body that is empty or larger than the signed size is called.
const std::string& DamagedFileText(const TLocalizer& texts, const PatchTransferOptions& options) {
    return options.torrent ? texts.InvalidTorrFile : texts.InvalidUpdateFile;
}

// The client's work events for the file's body, turned into progress-line refreshes; with a
// signed size, the line counts towards it and a body that would pass it ends the transfer
// (the client hands the handler's exception back from the request).
HttpWorkHandlers ProgressHandlers(TransferProgressMeter& meter,
                                  const std::function<void(const TransferProgress&)>& report,
                                  std::int64_t signedSize, const std::string& damagedText) {
    HttpWorkHandlers handlers;
    handlers.onWorkBegin = [&meter, &report, signedSize, &damagedText](HttpWorkMode mode,
                                                                       std::int64_t countMax) {
        if (mode != HttpWorkMode::Read) {
            return;
        }
        report(meter.Begin(signedSize > 0 ? signedSize : countMax,
                           TransferProgressMeter::Clock::now()));
        if (signedSize > 0 && countMax > signedSize) {
            throw PatchTransferError(damagedText);
        }
    };
    handlers.onWork = [&meter, &report, signedSize, &damagedText](HttpWorkMode mode,
                                                                  std::int64_t count) {
        if (mode != HttpWorkMode::Read) {
            return;
        }
        if (signedSize > 0 && count > signedSize) {
            throw PatchTransferError(damagedText);
        }
        if (const auto refresh = meter.Work(count, TransferProgressMeter::Clock::now())) {
            report(*refresh);
        }
    };
    handlers.onWorkEnd = [&meter, &report](HttpWorkMode mode) {
        if (mode == HttpWorkMode::Read) {
            report(meter.End());
        }
    };
    return handlers;
}

// The client carries the transfer's cancel and progress only while the transfer runs.
class TransferHooks {
  public:
    // The client's token is asked as the request starts and ends it while it runs.
    TransferHooks(HttpClient& client, const std::shared_ptr<CancelToken>& cancel,
                  HttpWorkHandlers handlers)
        : client_(client) {
        client_.SetCancelToken(cancel);
        client_.SetWorkHandlers(std::move(handlers));
    }
    ~TransferHooks() {
        client_.ClearWorkHandlers();
        client_.SetCancelToken(nullptr);
    }
    TransferHooks(const TransferHooks&) = delete;
    TransferHooks& operator=(const TransferHooks&) = delete;

  private:
    HttpClient& client_;
};

[[noreturn]] void ThrowCancelled(const std::string& url) {
    throw HttpError(HttpErrorKind::Cancelled, "The request was cancelled", url);
}

}  // namespace

std::filesystem::path PartialPatchFilePath(const std::filesystem::path& patchFilePath) {
    return TemporaryFilePath(patchFilePath);
}

void TransferPatchFile(HttpClient& client, const std::string& directUrl,
                       const std::filesystem::path& patchFilePath, const TLocalizer& texts,
                       const std::shared_ptr<CancelToken>& cancel,
                       const PatchTransferOptions& options) {
    if (cancel && cancel->Cancelled()) {
        ThrowCancelled(directUrl);
    }
    const std::filesystem::path partialPath = PartialPatchFilePath(patchFilePath);
    BlockFile file;
    std::string systemText;
    if (!file.CreateForWrite(partialPath, systemText)) {
        throw PatchTransferError(FileFailureText("create", partialPath, systemText));
    }

    if (!options.noDownload) {
        FileWriteBuffer buffer(file);
        std::ostream out(&buffer);
        TransferProgressMeter meter;
        const std::function<void(const TransferProgress&)> report =
            options.onProgress ? options.onProgress : [](const TransferProgress&) {};
        {
            const TransferHooks hooks(client, cancel,
                                      ProgressHandlers(meter, report, options.signedSize,
                                                       DamagedFileText(texts, options)));
            try {
                client.GetToStream(directUrl, out);
            } catch (const HttpError&) {
                // The client words a refused write as its own; the system's reason is ours.
                if (buffer.Failed()) {
                    throw PatchTransferError(
                        FileFailureText("write", partialPath, buffer.ErrorText()));
                }
                throw;
            }
        }
        if (!buffer.Flush()) {
            throw PatchTransferError(FileFailureText("write", partialPath, buffer.ErrorText()));
        }
        if (buffer.Accepted() == 0) {
            throw PatchTransferError(DamagedFileText(texts, options));
        }
    }
    file.Close();

    // The user's cancel wins over a transfer that ended meanwhile: nothing is put in place.
    if (cancel && cancel->Cancelled()) {
        ThrowCancelled(directUrl);
    }
    std::error_code ignored;
    std::filesystem::rename(partialPath, patchFilePath, ignored);
}

}  // namespace corvane

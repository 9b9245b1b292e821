// The program's download attempt, run on the attempt's worker: a fresh client set up for
// the download, the parser script stage on it, and the transfer of the file with what the
// script left on the client (its cookies, headers and connection).
#include <cstdint>
#include <exception>
#include <memory>

#include "download/download_client.h"
#include "download/parser_script_host.h"
#include "download/patch_transfer.h"
#include "flows/update/download_attempt.h"
#include "net/http_client.h"
#include "platform/thread_stack.h"
#include "script/script_engine.h"
#include "startup/installed_game.h"

namespace corvane {

DownloadAttemptResult RunDownloadAttempt(const DownloadAttemptRequest& request,
                                         DownloadAttemptChannel& channel) {
    DownloadAttemptResult result;
    const std::shared_ptr<CancelToken>& token = channel.Token();
    const TLocalizer& texts = *request.texts;
    // The client's requests end at the token's cancel, as a disconnect ends them.
    const auto client = std::make_shared<HttpClient>();
    client->SetCancelToken(token);
    ProxySettings proxy = request.proxy;
    ConfigureDownloadClient(*client, request.UserAgent, proxy);
    if (proxy.ProxyPort != request.proxy.ProxyPort) {
        result.ProxyPort = proxy.ProxyPort;
    }

    ParserSharedValues shared = request.shared;
    std::string parserCode = request.parserCode;
    ParserStageInput input{
        .Http = *client,
        .cancel = *token,
        .texts = texts,
        .shared = shared.Bind(),
    };
    input.UpdatesDir = request.UpdatesDir;
    input.IsComponentSelected =
        [game = InstalledGame(request.shared.GameGUID)](const std::string& name) {
            return game.IsComponentSelected(name);
        };
    input.ShowMessage = [&channel](const std::string& text) { channel.ShowMessage(text); };
    input.UseParserPas = request.UseParserPas;
    input.connectTimeout = kDownloadConnectTimeout;
    input.readTimeout = kDownloadReadTimeout;

    try {
        ParserStageResult stage;
        RunOnThreadWithStack(script::kScriptStackSize,
                             [&] { stage = RunParserStage(input, parserCode); });
        result.shared = std::move(shared);
        result.parserCode = std::move(parserCode);
        if (!stage.ok) {
            result.ResultText = stage.ResultText;
            return result;
        }
        PatchTransferOptions options;
        options.torrent = request.PatchIsTorrent;
        options.noDownload = request.NoDownload;
        // The size as the run goes on with it: the document's, or what its signed parser
        // script made of it.
        options.signedSize = result.shared->PatchSize;
        if (options.signedSize <= 0 && options.torrent) {
            // A .torrent is a small file even when its document names no size: it is
            // bounded as the packages are.
            options.signedSize = static_cast<std::int64_t>(HttpClient::kDefaultMemoryCap);
        }
        options.onProgress = [&channel](const TransferProgress& progress) {
            channel.Progress(progress.received, progress.total, progress.percent);
        };
        TransferPatchFile(*client, stage.DirectUrl, request.DestFilePath, texts, token, options);
        result.Result = true;
    } catch (const std::exception& error) {
        result.ResultText = error.what();
    }
    return result;
}

}  // namespace corvane

// The program's download attempt, run on the attempt's worker: a fresh client set up for
// the download, the parser script stage on it, and the transfer of the file with what the
// script left on the client (its cookies, headers and connection).
#include <cstdint>
#include <exception>
#include <memory>

#include "download/download_client.h"
#include "download/parser_script_host.h"
#include "download/patch_transfer.h"
#include "flows/download_attempt.h"
#include "flows/run_context.h"
#include "net/active_http_client.h"
#include "net/http_client.h"
#include "platform/thread_stack.h"
#include "script/script_engine.h"
#include "startup/installed_game.h"

namespace corvane {

DownloadAttemptResult RunDownloadAttempt(RunContext& context, const DownloadAttemptRequest& request,
                                         DownloadAttemptChannel& channel) {
    DownloadAttemptResult result;
    const std::shared_ptr<CancelToken>& token = channel.Token();
    const auto client = std::make_shared<HttpClient>();
    // Published for the dialog's Cancel; cleared before the client goes, so a late cancel
    // reaches nothing.
    const ActiveHttpClientScope active(context.ActiveHttpClient, client);
    client->SetCancelToken(token);
    ConfigureDownloadClient(*client, request.UserAgent, context.Proxy);

    auto mirrorIndex = static_cast<std::int32_t>(request.MirrorIndex);
    bool allowSsl = context.SslAvailable;
    ParserStageInput input{
        .Http = *client,
        .Cancel = *token,
        .Texts = context.Texts(),
        .Shared = {context.Info.Version, context.Config.GameVer, allowSsl, context.Info.PatchName,
                   context.Info.PatchSize, context.Config.GameGUID, mirrorIndex,
                   context.Info.PatchLinks},
    };
    input.UpdatesDir = context.Config.UpdatesDir;
    input.IsComponentSelected =
        [game = InstalledGame(context.Config.GameGUID)](const std::string& name) {
            return game.IsComponentSelected(name);
        };
    input.ShowMessage = [&channel](const std::string& text) { channel.ShowMessage(text); };
    input.UseParserPas = context.Config.UseParserPas;
    input.ConnectTimeout = kDownloadConnectTimeout;
    input.ReadTimeout = kDownloadReadTimeout;

    try {
        ParserStageResult stage;
        RunOnThreadWithStack(script::kScriptStackSize,
                             [&] { stage = RunParserStage(input, context.ParserCodeBuffer); });
        context.MarkedMirror = mirrorIndex;
        result.PaxExceptionMsg = stage.PaxExceptionMsg;
        if (!stage.Ok) {
            result.ResultText = stage.ResultText;
            return result;
        }
        PatchTransferOptions options;
        options.torrent = context.Info.PatchIsTorrent;
        options.noDownload = context.Config.NoDownload;
        options.signedSize = context.Info.PatchSize;
        if (options.signedSize <= 0 && options.torrent) {
            // A .torrent is a small file even when its document names no size: it is
            // bounded as the packages are.
            options.signedSize = static_cast<std::int64_t>(HttpClient::kDefaultMemoryCap);
        }
        options.onProgress = [&channel](const TransferProgress& progress) {
            channel.Progress(progress.received, progress.total, progress.percent);
        };
        TransferPatchFile(*client, stage.DirectUrl, request.DestFilePath, context.Texts(), token,
                          options);
        result.Result = true;
    } catch (const std::exception& error) {
        result.ResultText = error.what();
    }
    return result;
}

}  // namespace corvane

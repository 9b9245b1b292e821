#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "flows/threading/active_cancel.h"
#include "model/update_info.h"
#include "model/update_state.h"
#include "net/active_http_client.h"
#include "settings/int_list.h"
#include "settings/proxy_settings.h"
#include "startup/run_config.h"
#include "text/localizer.h"
#include "updateinfo/mirror_list.h"
#include "updateinfo/publisher_key.h"
#include "updateinfo/retrieval_settings.h"
#include "updateinfo/trusted_publisher_keys.h"

namespace corvane {

// The state one run shares between its flows: one object per run, handed to every flow, so
// that tests can run flows side by side. Each field is written by the flow that owns it and
// read by the others. ActiveCancel, ActiveHttpClient and the atomic flags are touched by a
// worker and the user-interface thread at the same time; everything else is the
// user-interface thread's, and a worker gets copies of what it reads and hands back what it
// found once it has ended.
struct RunContext {
    RunConfig Config;
    // Built once the language and mode are known, before any window shows a text.
    std::optional<TLocalizer> Localizer;
    ProxySettings Proxy;
    TIntList IgnoredVersions;

    UpdateInfo Info;
    MirrorList Mirrors;
    // The unscrambled parser code of the last successful retrieval; no terminator.
    std::string ParserCodeBuffer;
    UpdateStateKind UpdateState = UpdateStateKind::Checking;
    std::filesystem::path PatchFilePath;
    std::string ErrorPageText;

    std::vector<PublisherPublicKey> TrustedPublisherKeys = BuiltInPublisherKeys();
    RetrievalSettings Retrieval;
    bool SslAvailable = false;

    // The running worker's token and client; CancelRunningWorker reaches both.
    corvane::ActiveCancel ActiveCancel;
    corvane::ActiveHttpClient ActiveHttpClient;
    std::atomic<bool> ExitRequested{false};
    std::atomic<bool> UpdateApplied{false};
    // The download page's Cancel; the download's worker also has its token cancelled.
    std::atomic<bool> DownloadCancelled{false};
    std::atomic<bool> LastDownloadFailed{false};
    bool IgnoredListChanged = false;

    // Seeded once per run; the start mirror and the marked link are drawn from it.
    std::mt19937 Random{std::random_device{}()};

    const TLocalizer& Texts() const;
    TLocalizer& Texts();
};

// The dialog's Cancel, its close and the progress window's Escape: the running worker's token
// is cancelled (its stops end a request in progress and a running script, and its requests
// and script ask it before each step) and its client disconnected. Callable from any thread;
// does nothing when no worker runs.
void CancelRunningWorker(RunContext& context);

}  // namespace corvane

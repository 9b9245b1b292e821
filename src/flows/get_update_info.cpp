#include "flows/get_update_info.h"

#include <random>
#include <string>
#include <vector>

#include "flows/run_context.h"
#include "flows/update_file_checks.h"
#include "install/run_and_wait.h"
#include "settings/ignored_versions.h"
#include "text/label_markup.h"
#include "text/path_text.h"
#include "text/text_format.h"
#include "updateinfo/version_info.h"

namespace corvane {
namespace {

// The title the windows take: the document's caption, where it gives one, replaces both
// caption texts of the run.
std::string Title(RunContext& context) {
    TLocalizer& texts = context.Texts();
    if (context.Info.Capt) {
        texts.NormalAppCaption = *context.Info.Capt;
        texts.SetupAppCaption = *context.Info.Capt;
    }
    return context.Config.Mode == RunMode::SETUP ? texts.SetupAppCaption : texts.NormalAppCaption;
}

void FillMirrorList(RunContext& context, CheckOutcome& outcome) {
    for (const TLink& link : context.Info.PatchLinks) {
        outcome.mirrorNames.push_back(link.MirrorName);
    }
    outcome.markedMirror = -1;
    if (!outcome.mirrorNames.empty()) {
        outcome.markedMirror = std::uniform_int_distribution<int>(
            0, static_cast<int>(outcome.mirrorNames.size()) - 1)(context.Random);
    }
}

UpdateStateKind Decide(const RunContext& context) {
    const std::int32_t version = context.Info.Version;
    UpdateStateKind state = UpdateStateKind::NoUpdate;
    if (version < 0) {
        state = UpdateStateKind::Error;
    } else if (version > context.Config.GameVer) {
        state = UpdateStateKind::Available;
    }
    // A text without a usable version stays a failure: a "-1" on the ignored list must not
    // turn a failed check into "no update".
    if (state != UpdateStateKind::Error && IsIgnored(context.IgnoredVersions, version)) {
        state = UpdateStateKind::NoUpdate;
    }
    return state;
}

}  // namespace

std::filesystem::path MakePatchFilePath(const std::filesystem::path& updatesDir,
                                        std::string_view patchName) {
    const std::string_view fileName = FileNamePart(patchName);
    if (!NamesFileInFolder(fileName)) {
        return {};
    }
    return updatesDir / PathFromUtf8(fileName);
}

CheckOutcome GetUpdateInfo(RunContext& context, const KeepAliveWait& keepAlive) {
    return GetUpdateInfo(
        context, [&keepAlive](RunContext& run) { return RunGetInfoThread(run, keepAlive); });
}

CheckOutcome GetUpdateInfo(RunContext& context, const InfoRetrieval& retrieval) {
    const TLocalizer& texts = context.Texts();
    CheckOutcome outcome;
    if (context.Config.Expired) {
        outcome.expired = true;
        outcome.state = context.UpdateState;
        outcome.updatePageText = texts.UpdaterTimeUp;
        return outcome;
    }

    ClearMirrorList(context.Mirrors);
    for (const auto& mirror : context.Retrieval.builtInMirrors) {
        AddMirror(context.Mirrors, mirror);
    }
    const GetInfoResult result = retrieval(context);
    if (context.ExitRequested.load()) {
        outcome.runEnded = true;
        outcome.state = context.UpdateState;
        return outcome;
    }

    // A failure's text is never read as a document: it is what a mirror chose to say. It
    // leaves the record of no document, whose Version -1 is the error outcome.
    context.Info =
        result.documentVerified
            ? ParseVersionInfo(result.ResultText, context.Config.Mode, context.Config.Lang)
            : UpdateInfo{};
    outcome.title = Title(context);
    FillMirrorList(context, outcome);

    outcome.state = Decide(context);
    switch (outcome.state) {
        case UpdateStateKind::Available: {
            context.PatchFilePath =
                MakePatchFilePath(context.Config.UpdatesDir, context.Info.PatchName);
            // An update whose file cannot be kept is not offered for download; the page
            // says why.
            const std::string problem =
                context.Info.HasPatchLinks ? UpdateFileNameProblem(context) : std::string();
            outcome.updatePageText =
                problem.empty() ? context.Info.Desc
                                : context.Info.Desc + "<br><br>" + LabelMarkupFromMessage(problem);
            break;
        }
        case UpdateStateKind::NoUpdate:
            outcome.updatePageText = texts.FormUpdateNoUpdate;
            break;
        case UpdateStateKind::Error:
        case UpdateStateKind::Checking:
            outcome.errorPageText =
                FormatText(texts.DlErrorStr, {LabelMarkupFromMessage(result.ResultText)});
            break;
    }
    return outcome;
}

}  // namespace corvane

#include "flows/get_update_info.h"

#include <random>
#include <string>
#include <vector>

#include "flows/dialog_port.h"
#include "flows/run_context.h"
#include "flows/update_file_checks.h"
#include "settings/ignored_versions.h"
#include "text/label_markup.h"
#include "text/path_text.h"
#include "text/text_format.h"
#include "updateinfo/version_info.h"

namespace corvane {
namespace {

void SetUpdatePageText(DialogPort& port, const std::string& text) {
    port.SetLabelText(DialogLabel::UpdateInfo, text);
}

void ApplyCaptions(RunContext& context, DialogPort& port) {
    TLocalizer& texts = context.Texts();
    if (context.Info.Capt) {
        texts.NormalAppCaption = *context.Info.Capt;
        texts.SetupAppCaption = *context.Info.Capt;
    }
    port.SetTitle(context.Config.Mode == RunMode::SETUP ? texts.SetupAppCaption
                                                        : texts.NormalAppCaption);
}

void FillMirrorList(RunContext& context, DialogPort& port) {
    std::vector<std::string> names;
    for (const TLink& link : context.Info.PatchLinks) {
        names.push_back(link.MirrorName);
    }
    context.MarkedMirror = -1;
    if (!names.empty()) {
        context.MarkedMirror = std::uniform_int_distribution<int>(
            0, static_cast<int>(names.size()) - 1)(context.Random);
    }
    port.SetMirrorList(names, context.MarkedMirror);
    port.SetMirrorGroupVisible(names.size() >= 2);
}

TUpdateState Decide(const RunContext& context) {
    const std::int32_t version = context.Info.Version;
    TUpdateState state = TUpdateState::NoUpdate;
    if (version < 0) {
        state = TUpdateState::Error;
    } else if (version > context.Config.GameVer) {
        state = TUpdateState::Available;
    }
    // A text without a usable version stays a failure: a "-1" on the ignored list must not
    // turn a failed check into "no update".
    if (state != TUpdateState::Error && IsIgnored(context.IgnoredVersions, version)) {
        state = TUpdateState::NoUpdate;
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

void GetUpdateInfo(RunContext& context, DialogPort& port) {
    GetUpdateInfo(context, port, RunGetInfoThread);
}

void GetUpdateInfo(RunContext& context, DialogPort& port, const InfoRetrieval& retrieval) {
    const TLocalizer& texts = context.Texts();
    if (context.Config.Expired) {
        SetUpdatePageText(port, texts.UpdaterTimeUp);
        return;
    }
    port.SetButtonCaption(DialogButton::CancelOk, texts.BtnCancel);

    ClearMirrorList(context.Mirrors);
    for (const auto& mirror : context.Retrieval.BuiltInMirrors) {
        AddMirror(context.Mirrors, mirror);
    }
    const GetInfoResult result = retrieval(context, port);
    if (context.ExitRequested.load()) {
        return;
    }

    // A failure's text is never read as a document: it is what a mirror chose to say. It
    // leaves the record of no document, whose Version -1 is the error outcome.
    context.Info =
        result.DocumentVerified
            ? ParseVersionInfo(result.ResultText, context.Config.Mode, context.Config.Lang)
            : UpdateInfo{};
    ApplyCaptions(context, port);
    FillMirrorList(context, port);

    context.UpdateState = Decide(context);
    switch (context.UpdateState) {
        case TUpdateState::Available: {
            context.PatchFilePath =
                MakePatchFilePath(context.Config.UpdatesDir, context.Info.PatchName);
            // An update whose file cannot be kept is not offered for download; the page
            // says why.
            const std::string problem =
                context.Info.HasPatchLinks ? UpdateFileNameProblem(context) : std::string();
            SetUpdatePageText(port, problem.empty() ? context.Info.Desc
                                                    : context.Info.Desc + "<br><br>" +
                                                          LabelMarkupFromMessage(problem));
            break;
        }
        case TUpdateState::NoUpdate:
            SetUpdatePageText(port, texts.FormUpdateNoUpdate);
            break;
        case TUpdateState::Error:
        case TUpdateState::Checking:
            SetUpdatePageText(port, "");
            context.ErrorPageText =
                FormatText(texts.DlErrorStr, {LabelMarkupFromMessage(result.ResultText)});
            port.SetLabelText(DialogLabel::Error, context.ErrorPageText);
            break;
    }

    port.SetButtonCaption(DialogButton::CancelOk, texts.BtnClose);
    if (context.UpdateState == TUpdateState::Error) {
        port.SetButtonCaption(DialogButton::Download, texts.BtnRetry);
    }
}

}  // namespace corvane

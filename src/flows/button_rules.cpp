#include "flows/button_rules.h"

#include "text/localizer.h"
#include "text/text_format.h"

namespace corvane {
namespace {

// The update page of an available update: what its download button offers.
void PlanUpdatePage(const ButtonRuleInputs& inputs, const TLocalizer& texts, ButtonPlan& plan) {
    const UpdateInfo& info = *inputs.info;
    ButtonChange& download = plan[DialogButton::Download];
    const bool setup = inputs.mode == RunMode::SETUP;
    if (!setup && info.HasPatchLinks && !info.PatchIsTorrent) {
        download.caption = FormatText(texts.BtnInstall, {inputs.patchSizeText});
        if (info.PatchSize > 0 && inputs.patchFileUsable) {
            download.visible = true;
            if (info.ForceUpdate) {
                plan.autoPress = DialogButton::Download;
            }
        }
    } else if (setup || info.PatchIsTorrent) {
        download.caption = texts.TorrBtnInstall;
        download.visible = (info.TorrentAvailable || info.PatchIsTorrent) && inputs.patchFileUsable;
    }
}

// Enter presses a button on every page where that cannot lose anything: the download button
// while it shows, else the close button; on the options page "Back", which takes the edits
// over (closing would drop them). Where the close button reads Cancel (the check, the
// download) a stray Enter must not cancel the work, so no button takes it there.
std::optional<DialogButton> DefaultButton(DialogPage page, bool downloadShows) {
    switch (page) {
        case DialogPage::Checking:
        case DialogPage::Progress:
            return std::nullopt;
        case DialogPage::Options:
            return DialogButton::Options;
        case DialogPage::Information:
        case DialogPage::Error:
        case DialogPage::Done:
            break;
    }
    return downloadShows ? DialogButton::Download : DialogButton::CancelOk;
}

}  // namespace

ButtonPlan PlanButtons(const ButtonRuleInputs& inputs, const TLocalizer& texts) {
    ButtonPlan plan;
    ButtonChange& download = plan[DialogButton::Download];
    ButtonChange& cancelOk = plan[DialogButton::CancelOk];
    ButtonChange& options = plan[DialogButton::Options];

    options.caption = texts.BtnSettings;
    cancelOk.caption = texts.BtnClose;
    const DialogPage page = inputs.page;
    options.visible = !inputs.expired && (page == DialogPage::Information ||
                                          page == DialogPage::Error || page == DialogPage::Options);
    switch (page) {
        case DialogPage::Checking:
            download.visible = false;
            break;
        case DialogPage::Information:
            if (inputs.state == UpdateStateKind::Error) {
                plan.showErrorPage = true;
            } else if (inputs.state == UpdateStateKind::Available && inputs.info != nullptr) {
                PlanUpdatePage(inputs, texts, plan);
            }
            break;
        case DialogPage::Progress:
            cancelOk.caption = texts.BtnCancel;
            download.visible = false;
            break;
        case DialogPage::Error:
            download.caption = texts.BtnRetry;
            download.visible = true;
            break;
        case DialogPage::Done:
            if (inputs.info != nullptr && inputs.info->ForceUpdate) {
                plan.autoPress = DialogButton::CancelOk;
            }
            break;
        case DialogPage::Options:
            plan.enterOptions = true;
            download.visible = false;
            options.caption = texts.BtnBack;
            break;
    }
    plan.defaultButton = DefaultButton(page, download.visible.value_or(inputs.downloadVisible));
    return plan;
}

ButtonPlan PlanCheckCaptions(bool fetching, UpdateStateKind state, const TLocalizer& texts) {
    ButtonPlan plan;
    if (fetching) {
        plan[DialogButton::CancelOk].caption = texts.BtnCancel;
        return plan;
    }
    plan[DialogButton::CancelOk].caption = texts.BtnClose;
    if (state == UpdateStateKind::Error) {
        plan[DialogButton::Download].caption = texts.BtnRetry;
    }
    return plan;
}

}  // namespace corvane

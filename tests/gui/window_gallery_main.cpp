// corvane-window-gallery OUTDIR: the real presenter drives the Qt windows through each
// page of an offered update, in English and Russian, and a PNG of every page and of the
// launcher's progress window goes to OUTDIR. For looking at the windows by eye (under Xvfb:
// xvfb-run -a build/dev/tests/corvane-window-gallery /tmp/gallery); not a test.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScrollBar>
#include <cstdio>
#include <string>

#include "flows/dialog_presenter.h"
#include "flows/get_update_info.h"
#include "flows/run_context.h"
#include "text/label_markup.h"
#include "text/text_format.h"
#include "ui/msg_form.h"
#include "ui/page_scroll_box.h"
#include "ui/progress_form.h"
#include "ui/qt_dialog_view.h"
#include "ui/qt_ui_loop.h"

namespace {

using namespace corvane;

void Save(QWidget& window, const QDir& folder, const QString& name) {
    // Lets pending layout and paint work finish first, so that the picture shows the window's
    // latest state.
    QApplication::processEvents();
    const QString file = folder.filePath(name + QStringLiteral(".png"));
    if (!window.grab().save(file)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(file));
    }
}

// Each language gets its own context, view, loop and presenter, so nothing carries over from the
// previous one. The suffix keeps the files apart, as in checking-en.png and checking-ru.png.
void Gallery(TUpdaterLanguage lang, const QDir& folder) {
    const QString suffix =
        lang == TUpdaterLanguage::ulEng ? QStringLiteral("-en") : QStringLiteral("-ru");
    RunContext context;
    context.Config.Mode = RunMode::UPDATER;
    context.Config.Lang = lang;
    context.Localizer.emplace(lang, RunMode::UPDATER, "", "Demo Game");
    const TLocalizer& texts = context.Texts();

    QtDialogView view;
    QtUiLoop loop;
    DialogPresenter::Services services;
    // Stands in for the real check, so RunUpdateCheck gets a fixed offer without any network
    // access.
    services.check = [](RunContext& run) {
        run.Info.Version = 3;
        run.Info.PatchSize = 123456789;
        run.Info.HasPatchLinks = true;
        run.Info.PatchLinks = {{"First mirror", "https://a.invalid/p.exe", "", false},
                               {"R&D mirror", "https://b.invalid/p.exe", "", false}};
        CheckOutcome outcome;
        outcome.state = UpdateStateKind::Available;
        // Puts bold, italic, coloured text and two kinds of link on one page. The img tag at the
        // end is not part of the markup and should be seen as plain characters.
        outcome.updatePageText =
            "<b>Demo Game 1.3</b><br><br>Fixes the save games of chapter two, adds the "
            "<i>hard</i> mode and a <color=#008000>new ending</color>.<br><br>"
            "<link=https://mirror.invalid/notes>Release notes</link> | "
            "<link=wnd:integrate>Fold into the setup folder</link><br><br>"
            "<img src=\"/etc/passwd\"> stays text.";
        outcome.mirrorNames = {"First mirror", "R&D mirror"};
        outcome.markedMirror = 1;
        outcome.title = run.Texts().NormalAppCaption;
        return outcome;
    };
    // Reports success without starting anything.
    services.shell = [](const ShellExecuteRequest&) { return ShellRunResult{true, {}}; };
    services.decimalSeparator = ".";
    DialogPresenter presenter(context, view, loop, services);
    presenter.SetTitle(texts.NormalAppCaption);
    presenter.PrepareDialog();

    presenter.ShowPage(DialogPage::Checking);
    presenter.ShowDialog();
    Save(view.Dialog(), folder, "checking" + suffix);

    // The check comes before its page, since its outcome supplies the text and the mirrors to be
    // shown.
    presenter.RunUpdateCheck();
    presenter.ShowPage(DialogPage::Information);
    Save(view.Dialog(), folder, "information" + suffix);

    presenter.ShowPage(DialogPage::Progress);
    // The sample agrees with the offer above: 123456789 bytes are 117.7 MB when divided by
    // 1048576, and 61.2 of 117.7 is 52 percent.
    presenter.SetLabelText(DialogLabel::Progress,
                           FormatText(texts.DlFileStatus, {"61.2 MB", "117.7 MB", "52"}));
    Save(view.Dialog(), folder, "progress" + suffix);

    // Set before the error page is shown. The message goes through LabelMarkupFromMessage because
    // the page's text is label markup, while an error message is ordinary text.
    context.ErrorPageText = FormatText(
        texts.UpdateDlError,
        {LabelMarkupFromMessage("HTTP 404 Not Found"), "https://files.example/demo", "Mirror One"});
    presenter.ShowPage(DialogPage::Error);
    Save(view.Dialog(), folder, "error" + suffix);

    context.Info.HasIntegrateInfo = true;
    // The done page follows the installation's progress page, as in a run.
    presenter.ShowPage(DialogPage::Progress);
    presenter.ShowPage(DialogPage::Done);
    Save(view.Dialog(), folder, "done" + suffix);

    presenter.ShowPage(DialogPage::Options);
    Save(view.Dialog(), folder, "options" + suffix);
    // Scrolled to its end for a second picture, which shows the controls that lie below the
    // visible part of the options page.
    QScrollBar& bar = *view.Dialog().ScrollBox(DialogPage::Options).verticalScrollBar();
    bar.setValue(bar.maximum());
    Save(view.Dialog(), folder, "options-end" + suffix);

    presenter.HideDialog();
    presenter.ShowProgressWindow();
    Save(view.Progress(), folder, "launcher" + suffix);
    // The animations and the loop are ended while everything is still alive. The presenter is
    // declared last, so it is destroyed before the context, view and loop it was given.
    presenter.StopAnimations();
    loop.ShutDown();
}

}  // namespace

int main(int argc, char** argv) {
    // Created before the arguments are counted because Qt removes the options it knows from argc
    // and argv. With "-platform offscreen out" on the command line, argc is 2 afterwards and
    // argv[1] is the folder. It must also exist before any widget.
    const QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvane-window-gallery OUTDIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Creates the folder with any missing parents, and succeeds as well when it already exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "could not make %s\n", argv[1]);
        return 1;
    }
    Gallery(TUpdaterLanguage::ulEng, folder);
    Gallery(TUpdaterLanguage::ulRus, folder);
    return 0;
}

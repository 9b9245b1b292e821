// corvane-startup-bench [--pages] PARAMETERS...: the player's program, watched from outside
// its code through the hook it takes before the run.
//   without --pages: prints the moment the dialog first paints and ends there
//                    (bench/startup-vs-qt);
//   with --pages:    prints the name of each dialog page the first time it paints, with the
//                    moment, and runs on untouched (bench/dialog-idle-memory waits for the
//                    update page and then reads the process from /proc).
#include <QApplication>
#include <QSet>
#include <QString>
#include <cstring>

#include "app/corvane_program.h"
#include "first_paint_probe.h"

namespace {

class PagePaints final : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            const QString name = watched->objectName();
            if (name.endsWith(QStringLiteral("Page")) && !painted_.contains(name)) {
                painted_.insert(name);
                corvane_bench::PrintMonotonicNow(name.toUtf8().constData());
            }
        }
        return false;
    }

  private:
    QSet<QString> painted_;
};

}  // namespace

int main(int argc, char** argv) {
    const bool pages = argc > 1 && std::strcmp(argv[1], "--pages") == 0;
    if (pages) {
        // The option is the benchmark's: the program sees the parameters after it.
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    corvane_bench::FirstDialogPaint firstPaint(QStringLiteral("msgForm"));
    PagePaints pagePaints;
    return corvane::RunCorvaneProgram(argc, argv, [&](QApplication& app) {
        if (pages) {
            app.installEventFilter(&pagePaints);
        } else {
            app.installEventFilter(&firstPaint);
        }
    });
}

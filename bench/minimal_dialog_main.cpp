// corvane-minimal-dialog: the least a Qt Widgets program does to show a dialog, the yardstick
// of bench/startup-vs-qt. Prints the moment of its first paint and ends.
#include <QApplication>
#include <QDialog>

#include "first_paint_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    corvane_bench::FirstDialogPaint probe;
    app.installEventFilter(&probe);
    QDialog dialog;
    dialog.show();
    return QApplication::exec();
}

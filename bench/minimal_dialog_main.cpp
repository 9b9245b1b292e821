// corvane-minimal-dialog [--text]: the least a Qt Widgets program does to show a dialog, the
// yardstick of bench/startup-vs-qt. Prints the moment of its first paint and ends. With
// --text the dialog holds one line of text, which costs the font set-up (fontconfig) that an
// empty dialog never needs and every dialog with words does.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <cstring>

#include "first_paint_probe.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    corvane_bench::FirstDialogPaint probe;
    app.installEventFilter(&probe);
    QDialog dialog;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Checking for available updates..."), &dialog));
    }
    dialog.show();
    return QApplication::exec();
}

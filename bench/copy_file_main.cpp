// corvane-copy-bench SOURCE DEST: one CustomCopyFile call, as the repack integration makes
// it, with an event-dispatch hook after every block as the dialog gives it. Timed from
// outside (bench/copy-vs-dd), side by side with dd.
#include <iostream>

#include "install/custom_copy_file.h"
#include "text/path_text.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: corvane-copy-bench SOURCE DEST\n";
        return 2;
    }
    corvane::CopyFileUi ui;
    ui.setDialogEnabled = [](bool) {};
    ui.dispatchEvents = [] {};
    std::string error;
    if (!corvane::CustomCopyFile(corvane::PathFromUtf8(argv[1]), corvane::PathFromUtf8(argv[2]),
                                 error, ui)) {
        std::cerr << error << '\n';
        return 1;
    }
    return 0;
}

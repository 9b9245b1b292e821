// corvane: the updater a player runs. Linux-style --help and --version aside, the parameters
// go to the run untouched (Qt's own options to Qt), and the process ends with 0 whatever
// happened.
#include "app/corvane_program.h"

int main(int argc, char** argv) {
    return corvane::RunCorvaneProgram(argc, argv);
}

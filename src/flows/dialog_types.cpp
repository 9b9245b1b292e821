/*
 * Turns label and button values into fixed names, returned as string literals that callers must
 * not free.
 */
#include "flows/dialog_types.h"

namespace corvane {

const char* DialogLabelName(DialogLabel label) {
    switch (label) {
        case DialogLabel::Checking:
            return "Checking";
        case DialogLabel::UpdateInfo:
            return "UpdateInfo";
        case DialogLabel::Progress:
            return "Progress";
        case DialogLabel::Error:
            return "Error";
        case DialogLabel::Done:
            return "Done";
    }
    // Reached only by a value outside the enumerators, such as a cast 5; with no default case,
    // compilers can warn about an unnamed new label.
    return "?";
}

const char* DialogButtonName(DialogButton button) {
    switch (button) {
        case DialogButton::Download:
            return "Download";
        case DialogButton::CancelOk:
            return "CancelOk";
        case DialogButton::Options:
            return "Options";
    }
    // The enumerators run from 0 to 2, so a cast 3 ends here.
    return "?";
}

}  // namespace corvane

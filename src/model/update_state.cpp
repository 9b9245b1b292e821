/*
 * Gives each update state its fixed text, spelled like the enumerator.
 */
#include "model/update_state.h"

namespace corvane {

std::string_view UpdateStateName(UpdateStateKind state) {
    switch (state) {
        case UpdateStateKind::Checking:
            return "Checking";
        case UpdateStateKind::Available:
            return "Available";
        case UpdateStateKind::NoUpdate:
            return "NoUpdate";
        case UpdateStateKind::Error:
            return "Error";
    }
    // Reached only by a value outside the enumerators, such as 4.
    return "Checking";
}

}  // namespace corvane

#include "model/update_state.h"

namespace corvane {

std::string_view UpdateStateName(TUpdateState state) {
    switch (state) {
        case TUpdateState::Checking:
            return "Checking";
        case TUpdateState::Available:
            return "Available";
        case TUpdateState::NoUpdate:
            return "NoUpdate";
        case TUpdateState::Error:
            return "Error";
    }
    return "Checking";
}

}  // namespace corvane

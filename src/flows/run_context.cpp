#include "flows/run_context.h"

#include <stdexcept>

namespace corvane {

const TLocalizer& RunContext::Texts() const {
    if (!Localizer) {
        throw std::logic_error("the text table is used before it was built");
    }
    return *Localizer;
}

TLocalizer& RunContext::Texts() {
    if (!Localizer) {
        throw std::logic_error("the text table is used before it was built");
    }
    return *Localizer;
}

}  // namespace corvane

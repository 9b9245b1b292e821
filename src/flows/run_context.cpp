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

void CancelRunningWorker(RunContext& context) {
    context.ActiveCancel.Cancel();
    // Also for a client that a worker published without a token of its own.
    context.ActiveHttpClient.Disconnect();
}

}  // namespace corvane

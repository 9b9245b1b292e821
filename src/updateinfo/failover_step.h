#pragma once

#include "net/http_error.h"

namespace corvane {

// What comes after a failed attempt at a source.
enum class NextStep { NextSource, SameSourceAgain, Stop };

// The error table: the next step by the kind of error alone. `timeouts` counts the
// retrieval's time-outs so far; a third one moves on instead of trying the source again.
NextStep StepAfter(const HttpError& error, int& timeouts);

}  // namespace corvane

/*
 * Sorts a failed attempt into moving to another source, repeating the same one or giving up, and
 * changes nothing but the caller's time-out count.
 */
#include "updateinfo/failover_step.h"

namespace corvane {

NextStep StepAfter(const HttpError& error, int& timeouts) {
    switch (error.Kind()) {
        case HttpErrorKind::HostNotFound:
        case HttpErrorKind::AddressNotAvailable:
        case HttpErrorKind::ConnectionClosed:
        case HttpErrorKind::TransportSetup:
        case HttpErrorKind::TlsUnavailable:
            return NextStep::NextSource;
        case HttpErrorKind::HttpStatus:
            return error.StatusCode() == 404 ? NextStep::NextSource : NextStep::Stop;
        case HttpErrorKind::ConnectTimeout:
        case HttpErrorKind::ReadTimeout:
            ++timeouts;
            // The count already includes this time-out: 1 and 2 repeat the source, 3 and above
            // move on, since nothing here resets it.
            return timeouts <= 2 ? NextStep::SameSourceAgain : NextStep::NextSource;
        case HttpErrorKind::SocketError:
        case HttpErrorKind::TlsFailure:
        case HttpErrorKind::Cancelled:
        case HttpErrorKind::SizeCapExceeded:
        case HttpErrorKind::Other:
            break;
    }
    return NextStep::Stop;
}

}  // namespace corvane

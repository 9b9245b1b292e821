/*
 * Turns errno values into Windows error numbers with one switch. Several values share a code, so
 * the mapping cannot be reversed; one without a case, 0 included, becomes kErrorGenFailure (31).
 */
#include "platform/posix/errno_to_windows.h"

#include <cerrno>

namespace corvane {

std::uint32_t ErrnoToWindowsError(int error) {
    switch (error) {
        case ENOENT:
            return kErrorFileNotFound;
        case ENOTDIR:
            return kErrorPathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return kErrorAccessDenied;
        case ENOMEM:
            return kErrorNotEnoughMemory;
        case ENOEXEC:
            return kErrorBadExeFormat;
        case E2BIG:
        case EINVAL:
            return kErrorInvalidParameter;
        default:
            return kErrorGenFailure;
    }
}

}  // namespace corvane

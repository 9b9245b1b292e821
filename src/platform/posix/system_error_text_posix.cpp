#include "platform/posix/errno_to_windows.h"
#include "platform/system_error_text.h"
#include "text/text_format.h"

namespace corvane {

// Outside Windows there is no system message table for Windows codes; these are the
// system's own wordings for the codes our process helpers can produce.
std::string SystemErrorText(std::uint32_t windowsErrorCode) {
    switch (windowsErrorCode) {
        case 0:
            return "The operation completed successfully.";
        case kErrorFileNotFound:
            return "The system cannot find the file specified.";
        case kErrorPathNotFound:
            return "The system cannot find the path specified.";
        case kErrorAccessDenied:
            return "Access is denied.";
        case kErrorNotEnoughMemory:
            return "Not enough memory resources are available to process this command.";
        case kErrorGenFailure:
            return "A device attached to the system is not functioning.";
        case kErrorInvalidParameter:
            return "The parameter is incorrect.";
        case kErrorBadExeFormat:
            return "The file is not a valid application.";
        case kErrorDirectory:
            return "The directory name is invalid.";
        default:
            return FormatText("System error %d.", {static_cast<std::int64_t>(windowsErrorCode)});
    }
}

}  // namespace corvane

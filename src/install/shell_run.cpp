/*
 * Hands a request to the shell and turns its numeric answer into success or a ready warning text.
 * ShellRun fills the request, sends it through ShellExecuteFile and, on a refusal, has
 * ShellRunWarning put the file name, the description from ShellErrorText and the code into the
 * localizer's text. Nothing is displayed and no state is kept between calls.
 */
#include "install/shell_run.h"

#include "text/localizer.h"
#include "text/text_format.h"

namespace corvane {

std::string ShellErrorText(int code) {
    switch (code) {
        case 0:
            return "The operating system is out of memory or resources";
        case 2:
            return "The specified file was not found";
        case 3:
            return "The specified path was not found";
        case 5:
            return "The operating system denied access to the specified file";
        case 8:
            return "There was not enough memory to complete the operation";
        case 11:
            return "The .exe file is invalid (non-Microsoft Win32 .exe or error in .exe image)";
        case 26:
            return "A sharing violation occurred";
        case 27:
            return "The file name association is incomplete or invalid";
        case 28:
            return "The DDE transaction could not be completed because the request timed out";
        case 29:
            return "The DDE transaction failed";
        case 30:
            return "The Dynamic Data Exchange (DDE) transaction could not be completed because "
                   "other DDE transactions were being processed";
        case 31:
            return "There is no application associated with the given file name extension";
        case 32:
            return "The specified DLL was not found";
        default:
            // Code 4, for example, ends here; ShellRunWarning then passes an empty description but
            // still the number.
            return {};
    }
}

std::string ShellRunWarning(const TLocalizer& localizer, const std::string& fileName, int code) {
    // The order of the values must match the places in ShellExecError; the description stays
    // English whatever the localizer holds.
    return FormatText(localizer.ShellExecError, {fileName, ShellErrorText(code), code});
}

ShellRunResult ShellRun(const TLocalizer& localizer, const std::string& operation,
                        const std::string& fileName, const std::string& parameters,
                        const std::filesystem::path& directory, int showCommand,
                        NativeWindow ownerWindow) {
    ShellExecuteRequest request;
    request.operation = operation;
    request.fileName = fileName;
    request.parameters = parameters;
    request.directory = directory;
    request.showCommand = showCommand;
    request.owner = ownerWindow;
    const int code = ShellExecuteFile(request);
    // The shell's codes up to 32 are failures: 32 gives the missing DLL text, 33 counts as
    // started.
    if (code > 32) {
        return {.ok = true, .error = {}};
    }
    return {.ok = false, .error = ShellRunWarning(localizer, fileName, code)};
}

}  // namespace corvane

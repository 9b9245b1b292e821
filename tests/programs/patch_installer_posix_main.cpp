// The native stand-in for an update's installer (see patch_installer.h). A POSIX exit
// status has 8 bits: codes above 255 arrive cut to their lowest byte.
#include <fstream>

#include "patch_installer.h"

namespace {

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return corvane::test_programs::RunPatchInstaller(arguments, '/', &WriteText);
}

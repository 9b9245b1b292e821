#pragma once

#include <filesystem>

namespace corvane {

// $HOME when it is an absolute path, else the password database's entry. Throws
// std::runtime_error when neither names a folder.
std::filesystem::path UserHomeDir();

}  // namespace corvane

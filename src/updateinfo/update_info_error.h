#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace corvane {

enum class UpdateInfoErrorKind : std::uint8_t {
    Package,  // a package that is no readable ZIP archive or fails its test
    KeyFile,  // a key file that cannot be read or does not hold a key of the right kind
};

// The one error the update-info layer throws; callers decide by kind, the message says why,
// for people.
class UpdateInfoError : public std::runtime_error {
  public:
    UpdateInfoError(UpdateInfoErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    UpdateInfoErrorKind Kind() const { return kind_; }

  private:
    UpdateInfoErrorKind kind_;
};

}  // namespace corvane

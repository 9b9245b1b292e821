#include "install/custom_copy_file.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/block_file.h"

namespace corvane {
namespace {

// Enables the dialog again on every way out once it was disabled.
class DialogDisabled {
  public:
    explicit DialogDisabled(const CopyFileUi& ui) : ui_(ui) {
        if (ui_.setDialogEnabled) {
            ui_.setDialogEnabled(false);
        }
    }
    DialogDisabled(const DialogDisabled&) = delete;
    DialogDisabled& operator=(const DialogDisabled&) = delete;
    ~DialogDisabled() {
        if (ui_.setDialogEnabled) {
            ui_.setDialogEnabled(true);
        }
    }

  private:
    const CopyFileUi& ui_;
};

}  // namespace

bool CustomCopyFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                    std::string& errorText, const CopyFileUi& ui) {
    errorText.clear();
    std::string systemText;
    BlockFile in;
    if (!in.OpenForRead(source, systemText)) {
        errorText = "Error opening source file: " + systemText;
        return false;
    }
    BlockFile out;
    if (!out.CreateForWrite(dest, systemText)) {
        errorText = "Error creating dest file: " + systemText;
        return false;
    }
    std::uint64_t size = 0;
    if (!in.Size(size, systemText)) {
        errorText = "Read error: " + systemText;
        return false;
    }

    const DialogDisabled disabled(ui);
    const auto buffer = std::make_unique<char[]>(kCopyBlockSize);
    std::uint64_t copied = 0;
    while (copied != size) {
        // Never past the size taken at the start: a source that grows meanwhile is copied
        // as it was when the copy began.
        const auto want =
            static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlockSize, size - copied));
        std::size_t got = 0;
        if (!in.Read(buffer.get(), want, got, systemText)) {
            errorText = "Read error: " + systemText;
            return false;
        }
        if (got == 0) {
            // The source was shortened while we copied: what we have is not the file.
            errorText = "Read error: the source file ended before all of its bytes were read";
            return false;
        }
        if (!out.Write(buffer.get(), got, systemText)) {
            errorText = "Write error: " + systemText;
            return false;
        }
        copied += got;
        if (ui.dispatchEvents) {
            ui.dispatchEvents();
        }
    }
    return true;
}

}  // namespace corvane

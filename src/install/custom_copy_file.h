#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace corvane {

// What the copy asks of the user interface while it runs on the UI thread.
struct CopyFileUi {
    // Called with false before the first block and with true at every end: the dialog
    // takes no input during the copy.
    std::function<void(bool enabled)> setDialogEnabled;
    // Called after every block: handles the pending window events, so the windows stay
    // alive and repaint during a long copy.
    std::function<void()> dispatchEvents;
};

// Copies Source to Dest block by block (32768 bytes), replacing Dest. Sizes and counts
// are 64-bit, so files of 4 GiB and more copy whole. On failure errorText names the step
// ("Error opening source file: ", "Error creating dest file: ", "Read error: ",
// "Write error: ") followed by the system's message, and whatever was written stays at
// Dest. A source that ends before the size it had when the copy started (it was cut
// short meanwhile) fails as a read error instead of looping.
bool CustomCopyFile(const std::filesystem::path& source, const std::filesystem::path& dest,
                    std::string& errorText, const CopyFileUi& ui = {});

inline constexpr std::size_t kCopyBlockSize = 32768;

}  // namespace corvane

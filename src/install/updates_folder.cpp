/*
 * Measures, empties and tidies a folder tree, reporting no failure to the caller.
 * ClearUpdatesFolder relies on DeleteContents, which calls itself for real subfolders and uses
 * MakeWritable where permissions may block a deletion. IsRealFolder decides where deletion may
 * descend and what DeleteTempFiles must spare.
 */
#include "install/updates_folder.h"

#include <system_error>
#include <vector>

#include "text/temporary_file_name.h"

namespace corvane {
namespace fs = std::filesystem;
namespace {

// symlink_status looks at the entry itself, so a link to a folder gives false, as does a path that
// cannot be examined.
bool IsRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

// Lets the owner change a read-only entry, as clearing the read-only attribute does.
void MakeWritable(const fs::path& path, bool folder) {
    std::error_code ignored;
    const fs::perms wanted =
        folder ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    fs::permissions(path, wanted, fs::perm_options::add | fs::perm_options::nofollow, ignored);
}

// Paths are collected before any deletion, because an iterator need not cope with entries
// vanishing under it.
void DeleteContents(const fs::path& folder) {
    std::error_code error;
    std::vector<fs::path> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        entries.push_back(it->path());
    }
    for (const fs::path& entry : entries) {
        std::error_code ignored;
        if (IsRealFolder(entry)) {
            // Must come before the descent: without owner rights the subfolder could not be listed
            // or emptied.
            MakeWritable(entry, true);
            DeleteContents(entry);
            fs::remove(entry, ignored);
        } else if (!fs::remove(entry, ignored)) {
            // Permissions change only after a plain removal has failed; the second attempt is the
            // last.
            MakeWritable(entry, false);
            fs::remove(entry, ignored);
        }
    }
}

}  // namespace

std::uintmax_t UpdatesFolderSize(const fs::path& folder) {
    if (folder.empty()) {
        return 0;
    }
    std::uintmax_t total = 0;
    std::error_code error;
    // By default the iterator does not descend into linked subfolders.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // is_regular_file follows links, so a link to a file needs the second test to be left out.
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) {
            const std::uintmax_t size = it->file_size(ignored);
            // A failed file_size returns the largest uintmax_t, which would wrap the total.
            if (!ignored) {
                total += size;
            }
        }
    }
    return total;
}

void ClearUpdatesFolder(const fs::path& folder) {
    if (folder.empty()) {
        return;
    }
    std::error_code ignored;
    if (IsRealFolder(folder)) {
        MakeWritable(folder, true);
        DeleteContents(folder);
        fs::remove(folder, ignored);
    } else if (fs::is_directory(folder, ignored)) {
        // The user put the folder elsewhere through a link: empty it there, keep the link.
        DeleteContents(folder);
    }
    // Does nothing when the folder survived because something in it could not be deleted.
    fs::create_directories(folder, ignored);
}

void DeleteTempFiles(const fs::path& folder) {
    if (folder.empty()) {
        return;
    }
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // The folder test matters because remove would also delete an empty folder with such a
        // name.
        if (IsTemporaryFileName(it->path().filename()) && !IsRealFolder(it->path())) {
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace corvane

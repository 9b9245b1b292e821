/*
 * Builds a ZIP file from entries in memory and puts it in place by a rename. WriteZipPackage picks
 * a temporary path, BuildArchive registers the entries with libzip and closes the archive, and
 * only then does the rename touch the target. libzip reads the entry bytes during the close, so
 * the entries must stay alive and unchanged until then. The archive object ends inside
 * BuildArchive, so its handle is gone before the file is renamed or removed.
 */
#include "updateinfo/zip_package_writer.h"

#include <zip.h>

#include <system_error>

#include "text/path_text.h"
#include "text/temporary_file_name.h"

namespace corvane {
namespace {

// Discards the archive unless it was closed (written) explicitly.
class ZipArchive {
  public:
    explicit ZipArchive(zip_t* archive) : archive_(archive) {}
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() {
        if (archive_ != nullptr) {
            zip_discard(archive_);
        }
    }
    zip_t* get() const { return archive_; }
    // zip_close frees the archive only when it succeeds.
    bool Close() {
        // The data is compressed and written in this call, so errors such as a full disk show up
        // here and not while adding entries.
        if (zip_close(archive_) != 0) {
            return false;
        }
        // The handle is freed by now; clearing it keeps the destructor from discarding it again.
        archive_ = nullptr;
        return true;
    }

  private:
    zip_t* archive_;
};

bool BuildArchive(const std::filesystem::path& tempPath,
                  const std::vector<ZipPackageEntry>& entries, std::string& errorText) {
    int openError = 0;
    // ZIP_EXCL makes the call fail when the file already exists instead of opening it.
    ZipArchive archive(zip_open(PathToUtf8(tempPath).c_str(), ZIP_CREATE | ZIP_EXCL, &openError));
    if (archive.get() == nullptr) {
        // Without an archive there is no handle to ask for a message, so the text comes from an
        // error object built from the code.
        zip_error_t error;
        zip_error_init_with_code(&error, openError);
        errorText = std::string("cannot create ") + PathToUtf8(tempPath) + ": " +
                    zip_error_strerror(&error);
        zip_error_fini(&error);
        return false;
    }
    for (const auto& entry : entries) {
        // The 0 leaves ownership of the bytes with the entry; libzip keeps only a pointer to them.
        zip_source_t* source =
            zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
        if (source == nullptr) {
            errorText =
                std::string("cannot add ") + entry.name + ": " + zip_strerror(archive.get());
            return false;
        }
        // The archive owns the source once this succeeds; on failure it must be freed here. A name
        // that is already in the archive fails too, as ZIP_FL_OVERWRITE is not set.
        const zip_int64_t index =
            zip_file_add(archive.get(), entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            errorText =
                std::string("cannot add ") + entry.name + ": " + zip_strerror(archive.get());
            return false;
        }
        if (zip_set_file_compression(archive.get(), static_cast<zip_uint64_t>(index),
                                     ZIP_CM_DEFLATE, 9) != 0) {
            errorText =
                std::string("cannot compress ") + entry.name + ": " + zip_strerror(archive.get());
            return false;
        }
    }
    if (!archive.Close()) {
        // The handle can still be asked for the reason, because a failed Close leaves it in place
        // for the destructor.
        errorText = std::string("cannot write ") + PathToUtf8(tempPath) + ": " +
                    zip_strerror(archive.get());
        return false;
    }
    return true;
}

}  // namespace

bool WriteZipPackage(const std::filesystem::path& path, const std::vector<ZipPackageEntry>& entries,
                     std::string& errorText) {
    if (entries.empty()) {
        // libzip would write nothing at all for an empty archive.
        errorText = "a package needs at least one entry";
        return false;
    }
    const auto tempPath = UniqueTemporaryFilePath(path);
    std::error_code error;
    if (!BuildArchive(tempPath, entries, errorText)) {
        std::filesystem::remove(tempPath, error);
        return false;
    }
    std::filesystem::rename(tempPath, path, error);
    if (error) {
        // The message is taken before the removal below, which overwrites error.
        errorText = "cannot write " + PathToUtf8(path) + ": " + error.message();
        std::filesystem::remove(tempPath, error);
        return false;
    }
    return true;
}

}  // namespace corvane

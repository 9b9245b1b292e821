#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace corvane {

// An exclusive advisory lock on a lock file, held while the object holds it. It keeps out
// every other holder of the same file: another process, and another lock object in this
// one. The lock file is made when missing and stays when the lock is released (an empty
// file): deleting it while held would let a newcomer lock a fresh file of the same name.
// A link, a folder or anything else that is no regular file at the path is refused, never
// followed, and opening never blocks (a FIFO planted there cannot stall the program).
class FileLock {
  public:
    enum class Outcome { Locked, Busy, Failed };

    FileLock();
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock without waiting; a lock held already is released first. Busy: someone
    // else holds it. Failed: errorText names the file and the cause.
    Outcome TryLock(const std::filesystem::path& path, std::string& errorText);
    bool Held() const;
    void Unlock();

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

}  // namespace corvane

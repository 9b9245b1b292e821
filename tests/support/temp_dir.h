/*
 * Makes a uniquely named folder on construction and deletes its whole tree on destruction. The
 * constructor joins a random number, a clock reading and a process-wide counter into a name and
 * keeps the first one it could create. Copies are ruled out because two owners would delete the
 * same folder.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace corvane::testing {

// A fresh folder under the system's temporary folder, removed with everything in it when
// the object goes. Tests never touch the real home's files.
class TempDir {
  public:
    TempDir() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = "corvane-test-" + std::to_string(random()) + "-" +
                                     std::to_string(stamp) + "-" + std::to_string(counter++);
            path_ = std::filesystem::temp_directory_path() / name;
            // False, without an exception, means that a folder of this name already exists, so the
            // next round tries another name.
            if (std::filesystem::create_directory(path_)) {
                return;
            }
        }
        throw std::filesystem::filesystem_error("cannot create a temporary folder", path_,
                                                std::make_error_code(std::errc::file_exists));
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::filesystem::remove_all(path_, ignored);
    }

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return path_ / name;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace corvane::testing

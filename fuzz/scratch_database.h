#pragma once
// A database file of the target's own in the temporary folder, named after the target and
// the process; the file and SQLite's journal files beside it are removed when the object
// goes, so a target declares it first among its members and it outlives every connection.

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

namespace pxr::fuzz {

class ScratchDatabase {
public:
    explicit ScratchDatabase(std::string_view name)
        : path_(std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()) + ".db")) {
        removeFiles();
    }
    ~ScratchDatabase() { removeFiles(); }
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    void removeFiles() const {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(path_.string() + suffix, ignored);
    }

    std::filesystem::path path_;
};

}  // namespace pxr::fuzz

#pragma once

#include <filesystem>
#include <string_view>

namespace pxr::test {

// A folder of its own under the system's temporary folder, named after `prefix`
// and made unique, removed with everything in it when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace pxr::test

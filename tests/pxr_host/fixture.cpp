#include "fixture.h"

#include <cstdlib>
#include <stdexcept>

namespace pxr::host::test {

namespace {

struct Root {
    std::filesystem::path path;
    Root() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pxr-host-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder");
        path = pattern;
    }
    ~Root() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

Root& root() {
    static Root r;
    return r;
}

}  // namespace

const std::filesystem::path& demoDatabase() {
    static const std::filesystem::path path = [] {
        const auto file = root().path / "demo.db";
        const std::string command = std::string("'") + PXR_DEMO_DB_TOOL + "' '" + file.string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("pxr-demo-db failed");
        return file;
    }();
    return path;
}

std::string demoLogon() { return "demo/demo@" + demoDatabase().string(); }

std::filesystem::path scratchFolder() {
    static int counter = 0;
    const auto path = root().path / ("t" + std::to_string(++counter));
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace pxr::host::test

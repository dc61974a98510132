/*
 * Builds the demo database once per process by running the demo tool through the shell into a
 * scratch folder, throwing if the tool exits nonzero. `demoLogon` points the demo user at that
 * file.
 */
#include "fixture.h"

#include <cstdlib>
#include <stdexcept>

#include "scratch_folder.h"

namespace pxr::host::test {

namespace {

const pxr::test::ScratchFolder& root() {
    static const pxr::test::ScratchFolder folder("pxr-host-test");
    return folder;
}

}  // namespace

const std::filesystem::path& demoDatabase() {
    static const std::filesystem::path path = [] {
        const auto file = root() / "demo.db";
        const std::string command = std::string("'") + PXR_DEMO_DB_TOOL + "' '" + file.string() + "' >/dev/null";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("pxr-demo-db failed");
        return file;
    }();
    return path;
}

std::string demoLogon() { return "demo/demo@" + demoDatabase().string(); }

// Each call makes a new numbered folder, t1, t2 and so on, under the same root.
std::filesystem::path scratchFolder() {
    static int counter = 0;
    const auto path = root() / ("t" + std::to_string(++counter));
    std::filesystem::create_directories(path);
    return path;
}

}  // namespace pxr::host::test

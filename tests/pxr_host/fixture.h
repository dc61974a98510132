#pragma once
// The demo database as ./build.sh demo makes it, built once per test program.

#include <QString>
#include <filesystem>
#include <string>

namespace pxr::host::test {

const std::filesystem::path& demoDatabase();
std::string demoLogon();
// A fresh folder of the test program's own, removed at exit.
std::filesystem::path scratchFolder();

}  // namespace pxr::host::test

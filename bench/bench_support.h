#pragma once
// What the benchmarks share: a scratch folder of the run, the scaled demo database, the one with the
// spreadsheet of 300 cost centres, resident memory, and a main that runs them offscreen.

#include <filesystem>
#include <functional>

#include "pxr/db/contract_database.h"

namespace pxr::bench {

// pxr-bench-<pid> in the temporary directory, created on first use, removed at exit.
const std::filesystem::path& scratchFolder();

// The demo database (fast password hashes) with the 300 cost centres of spreadsheet 120 and
// whatever `extra` adds, built once per run in the scratch folder; its logon "demo/demo@...".
const std::filesystem::path& largeDemoDatabase(const std::function<void(db::ContractDatabase&)>& extra = {});
std::string demoLogon();

// The demo database at `scale` (fast password hashes), shared between runs and benchmarks as
// pxr-bench-scale<N>.db in the temporary directory, or at `path` when one is given; built
// when it is missing.
std::filesystem::path scaledDemoDatabase(int scale, const std::filesystem::path& path = {});

double residentMegabytes();

// Runs the registered benchmarks offscreen inside a QApplication; `beforeExit` runs before the
// application object ends (to end controls that need it).
int runOffscreen(int argc, char** argv, const std::function<void()>& beforeExit = {});

}  // namespace pxr::bench

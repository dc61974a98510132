// pxr-admin's two long runs, in process: tabs build of the spreadsheet whose groups hold 300
// cost centres, for one month, on the large demo database (--scale 70, about a million
// postings); and validate of every spreadsheet of the demo database with all its tabs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "commands.h"
#include "consulta_spreadsheets.h"
#include "demo_data.h"
#include "demo_filter_tabs.h"
#include "demo_spreadsheets.h"
#include "demo_unfiltered.h"

namespace {

using namespace pxr;

// The databases of the run, removed when the program ends.
const std::filesystem::path& scratch() {
    static const struct Scratch {
        std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("pxr-bench-admin-" + std::to_string(::getpid()));
        Scratch() {
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        }
        ~Scratch() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } scratch;
    return scratch.dir;
}

std::filesystem::path demoDatabase(int scale) {
    const auto path = scratch() / ("demo-" + std::to_string(scale) + ".db");
    if (std::filesystem::exists(path)) return path;
    demo::DemoOptions options;
    options.scale = scale;
    options.hashCost = db::HashCost::Fast;
    db::ContractDatabase database = demo::buildDemoDatabase(path, options);
    demo::addDemoSpreadsheets(database);
    demo::addFilterTabs(database, path, scale > 1);
    demo::addUnfilteredSpreadsheets(database);
    demo::addConsultaSpreadsheets(database);
    return path;
}

void BM_TabsBuild300CostCentres(benchmark::State& state) {
    admin::Workspace workspace("demo/demo@" + demoDatabase(70).string());
    std::size_t tabs = 0;
    for (auto _ : state) {
        const auto result = admin::tabsBuildCommand(workspace, {demo::kSpreadsheetTrezentos, 3, 2008, {}, nullptr});
        tabs += result["tabs"].get<std::size_t>();
    }
    state.counters["tabs/s"] = benchmark::Counter(static_cast<double>(tabs), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TabsBuild300CostCentres)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ValidateEveryDemoSpreadsheet(benchmark::State& state) {
    admin::Workspace workspace("demo/demo@" + demoDatabase(1).string());
    int tabs = 0;
    for (auto _ : state) {
        const auto result = admin::validateCommand(workspace, {{}, {3, 2008}, nullptr});
        if (!result["sound"].get<bool>()) state.SkipWithError("the demo database is not sound");
        tabs = result["tabs_checked"].get<int>();
    }
    state.counters["tabs"] = tabs;
}
BENCHMARK(BM_ValidateEveryDemoSpreadsheet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

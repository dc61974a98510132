#include "bench_support.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <fstream>
#include <unistd.h>

#include "demo_data.h"
#include "demo_filter_tabs.h"

namespace pxr::bench {

namespace {

struct Folder {
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("pxr-bench-" + std::to_string(::getpid()));
    Folder() {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

const std::filesystem::path& scratchFolder() {
    static const Folder folder;
    return folder.path;
}

const std::filesystem::path& largeDemoDatabase(const std::function<void(db::ContractDatabase&)>& extra) {
    static const std::filesystem::path path = [&] {
        const auto p = scratchFolder() / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        demo::addTrezentosCentros(database);
        if (extra) extra(database);
        return p;
    }();
    return path;
}

std::string demoLogon() { return "demo/demo@" + largeDemoDatabase().string(); }

std::filesystem::path scaledDemoDatabase(int scale, const std::filesystem::path& path) {
    const std::filesystem::path p =
        path.empty() ? std::filesystem::temp_directory_path() / ("pxr-bench-scale" + std::to_string(scale) + ".db") : path;
    if (!std::filesystem::exists(p)) {
        demo::DemoOptions options;
        options.scale = scale;
        options.hashCost = db::HashCost::Fast;
        demo::buildDemoDatabase(p, options);
    }
    return p;
}

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int runOffscreen(int argc, char** argv, const std::function<void()>& beforeExit) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit) beforeExit();
    return 0;
}

}  // namespace pxr::bench

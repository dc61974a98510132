// Recalculating a stored spreadsheet of 2,000 ledger-function cells against the large demo
// database, the way the main control opens one: the workbook image is read, the custom
// formulas are put back from their text, and the whole workbook is recalculated.
//
//   bench_custom_formulas [--scale=70] [--db=path] [benchmark flags]
//
// The database is the one bench_db uses (built on first use, about a million postings at
// scale 70, kept in the temporary directory); the spreadsheet is stored in it on first use.
// The counter db_share is the part of the time spent inside package calls.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "demo_spreadsheets.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/statement.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/xls/xls.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kGridId = 9001;
constexpr int kGridRows = 200;  // ten ledger-function cells each

int gScale = 70;
std::filesystem::path gPath;

const std::filesystem::path& databasePath() {
    static const std::filesystem::path path = pxr::bench::scaledDemoDatabase(gScale, gPath);
    return path;
}

// The main control's functions on a session of the large database, with the time spent
// inside package calls measured through the session's busy hook.
struct Deliverable {
    pxr::sheet::Engine engine;
    pxr::planilha::PlanilhaContext context;
    Clock::duration inDatabase{};
    Clock::time_point callStart;

    Deliverable() {
        pxr::planilha::registerPlanilhaFunctions(engine, context);
        auto session = pxr::db::Session::create();
        session->connect("demo/demo@" + databasePath().string());
        session->setBusyCursorHook([this](pxr::db::BusyCursor, bool running) {
            if (running) callStart = Clock::now();
            else inDatabase += Clock::now() - callStart;
        });
        context.useSession(session);
        context.FilterMonth = "3";
        context.FilterYear = "2008";
    }

    std::unique_ptr<pxr::sheet::Workbook> open(std::int64_t id) {
        pxr::db::Query query(pxr::db::Control::Planilha, "OracleDataSetPlanilha", context.Session);
        query.setVariable("PLANILHA_ID", id);
        query.open();
        if (query.eof()) return nullptr;
        auto wb = std::make_unique<pxr::sheet::Workbook>(engine);
        wb->book().setAutoRecalc(false);
        pxr::sheet::readXls(wb->book(), engine, query.field("PLANILHA_VALORES").asBytes());
        pxr::formula_store::LoadCustomFormulasFromText(*wb, query.field("PLANILHA_FORMULAS").asString());
        return wb;
    }
};

std::unique_ptr<pxr::sheet::Workbook> openGrid(Deliverable& d) {
    if (auto wb = d.open(kGridId)) return wb;
    {
        auto database = pxr::db::ContractDatabase::open(databasePath());
        database.addSpreadsheet(pxr::demo::ledgerGridSpreadsheet(kGridId, "Grade 2000", kGridRows));
    }
    return d.open(kGridId);
}

void report(benchmark::State& state, const Deliverable& d, Clock::duration total) {
    state.counters["db_share"] = total.count() ? static_cast<double>(d.inDatabase.count()) / total.count() : 0;
}

// One whole recalculation; with `batched`, inside one read transaction.
void recalculate(benchmark::State& state, bool batched) {
    Deliverable d;
    auto wb = openGrid(d);
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        if (batched) {
            pxr::db::Session::ReadBatch batch(*d.context.Session);
            wb->recalculate();
        } else {
            wb->recalculate();
        }
        total += Clock::now() - start;
    }
    report(state, d, total);
}

// Opening the stored spreadsheet and recalculating it.
void openAndRecalculate(benchmark::State& state) {
    Deliverable d;
    openGrid(d);
    Clock::duration total{};
    for (auto _ : state) {
        const auto start = Clock::now();
        pxr::db::Session::ReadBatch batch(*d.context.Session);
        auto wb = d.open(kGridId);
        wb->recalculate();
        total += Clock::now() - start;
    }
    report(state, d, total);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0) gScale = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--db=", 5) == 0) gPath = argv[i] + 5;
        else args.push_back(argv[i]);
    }
    benchmark::RegisterBenchmark("BM_Recalculate2000LedgerCells", [](benchmark::State& s) { recalculate(s, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_Recalculate2000LedgerCells/batched",
                                 [](benchmark::State& s) { recalculate(s, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_OpenAndRecalculate2000LedgerCells/batched", openAndRecalculate)
        ->Unit(benchmark::kMillisecond);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    databasePath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

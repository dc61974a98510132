// Package calls per second on a large demo database, through the database
// layer and, for comparison, straight through SQLite with the same query.
//
//   bench_db [--scale=70] [--db=path] [benchmark flags]
//
// The database is built on first use (about a million postings at scale 70)
// and kept in the temporary directory for later runs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"

namespace {

// Set by main from --scale and --db before databasePath is first called.
int gScale = 70;
std::filesystem::path gPath;

const std::filesystem::path& databasePath()
{
    // Built or found once. Flags parsed after the first call would be ignored.
    static const std::filesystem::path path = pxr::bench::scaledDemoDatabase(gScale, gPath);
    return path;
}

std::shared_ptr<pxr::db::Session> connect()
{
    // Every benchmark run gets its own session on the same database file.
    auto session = pxr::db::Session::create();
    session->connect("demo/demo@" + databasePath().string());
    return session;
}

const char* const kAccounts[] = {"3", "3.1", "3.1.01", "3.2", "4", "4.1.02", "5", "5.1", "5.1.01", "5.2.02"};
const char* const kCostCentres[] = {"101", "102", "103", "104", "105", "106", "201", "202", "203", "301", "302", "303"};
struct Position { const char* unit; const char* department; const char* sector; const char* costCentre; };
const Position kPositions[] = {{"1", "10", "100", "101"}, {"1", "12", "120", "104"}, {"2", "21", "210", "202"},
                               {"3", "31", "310", "302"}};

// A varied, fixed list of argument lists for one routine.
std::vector<std::vector<std::string>> argumentLists(const std::string& routine)
{
    // Each field cycles at its own stride over the fixed tables, so the 512 lists vary. For i =
    // 13: account "3.2", month 1 + 91 % 12 = 8, year "2007" since (13 / 12) % 2 is 1, unit 2, the
    // second position, centre kCostCentres[65 % 12] = "106", and day "14/8/2007".
    std::vector<std::vector<std::string>> lists;
    for (int i = 0; i < 512; ++i) {
        const std::string account = kAccounts[i % std::size(kAccounts)];
        const std::string month = std::to_string(1 + (i * 7) % 12);
        const std::string year = (i / 12) % 2 ? "2007" : "2008";
        const std::string unit = std::to_string(1 + i % 3);
        const Position& pos = kPositions[i % std::size(kPositions)];
        const std::string cc = kCostCentres[(i * 5) % std::size(kCostCentres)];
        const std::string day = std::to_string(1 + i % 28) + "/" + month + "/" + year;
        const std::string lastDay = "28/" + month + "/" + year;
        // The order of tests decides the shape. FNC_ORG…_CCUSTO routines are matched before the
        // general _CCUSTO case, FNC_SALDO_CCORRENTE_DIA before other _DIA routines, and whatever
        // remains, such as the _PERIODO routines, gets a date range. Each list alternates
        // parameter name and value.
        if (routine.ends_with("_CONSOLIDADO"))
            lists.push_back({"P_CONTA", account, "P_MES", month, "P_ANO", year});
        else if (routine.ends_with("_FILIAL"))
            lists.push_back({"P_CONTA", account, "P_MES", month, "P_ANO", year, "P_COD_UNIDADE_NEGOCIO", unit});
        else if (routine.ends_with("_CCUSTO") && routine.starts_with("FNC_ORG"))
            lists.push_back({"P_PARAMETRO", std::to_string(1 + i % 2), "P_MES", month, "P_ANO", year, "P_COD_CENTRO_CUSTO", cc});
        else if (routine.ends_with("_CCUSTO") || routine.ends_with("_EXTENSO"))
            lists.push_back({routine.ends_with("_EXTENSO") ? "P_PARAMETRO" : "P_CONTA",
                             routine.ends_with("_EXTENSO") ? "3" : account, "P_MES", month, "P_ANO", year,
                             "P_COD_CENTRO_CUSTO", cc});
        else if (routine.ends_with("_ORG"))
            lists.push_back({"P_CONTA", account, "P_MES", month, "P_ANO", year, "P_COD_UNIDADE_NEGOCIO", pos.unit,
                             "P_COD_DEPARTAMENTO", pos.department, "P_COD_SETOR", pos.sector, "P_COD_CENTRO_CUSTO",
                             pos.costCentre});
        else if (routine == "FNC_ORG_PARAMETRO")
            lists.push_back({"P_PARAMETRO", std::to_string(1 + i % 2), "P_MES", month, "P_ANO", year});
        else if (routine == "FNC_SALDO_CCORRENTE_DIA")
            lists.push_back({"P_COD_CONTA", i % 2 ? "1001" : "1002", "P_DATA_SALDO", day});
        else if (routine.ends_with("_DIA"))
            lists.push_back({"P_COD_UNIDADE_NEGOCIO", unit, "P_DATA_SALDO", day});
        else
            lists.push_back({"P_COD_UNIDADE_NEGOCIO", unit, "P_DATA_INICIO", "01/" + month + "/" + year, "P_DATA_FIM", lastDay});
    }
    return lists;
}

void callRoutine(benchmark::State& state, const std::string& routine, bool batched)
{
    auto session = connect();
    pxr::db::Package package(session);
    const auto lists = argumentLists(routine);
    // _EXTENSO routines return text and the rest return numbers.
    const bool text = routine.ends_with("_EXTENSO");
    // In the optional, the read batch covers the whole timed loop and ends only when the function
    // returns.
    std::optional<pxr::db::Session::ReadBatch> batch;
    if (batched)
        batch.emplace(*session);
    std::size_t i = 0;
    for (auto _ : state) {
        // The same 512 lists are reused in turn, for as many iterations as the library runs.
        const auto& args = lists[i++ % lists.size()];
        if (text)
            benchmark::DoNotOptimize(package.callStringFunction(routine, args));
        else
            benchmark::DoNotOptimize(package.callNumberFunction(routine, args));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The query of FNC_REALIZADO_CCUSTO straight through SQLite: prepared once,
// the same texts bound, no layer in between.
void BM_SqliteDirect_REALIZADO_CCUSTO(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(databasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    // Numbered parameters follow the FNC_REALIZADO_CCUSTO list: ?1 account, ?2 month, ?3 year, ?4
    // cost centre. The between range also sums sub-accounts, such as "3.1.01" under "3", since '~'
    // sorts after the digits and '.'.
    sqlite3_prepare_v2(db,
                       "select sum(valor) from realizado_mensal where ano = ?3 and mes = ?2 and cod_centro_custo = ?4"
                       " and (cod_conta = ?1 or cod_conta between ?1 || '.' and ?1 || '.~')",
                       -1, &stmt, nullptr);
    const auto lists = argumentLists("FNC_REALIZADO_CCUSTO");
    // Argument 1 wraps every query of the run in one transaction, matching the batched package
    // runs.
    if (state.range(0) != 0)
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& args = lists[i++ % lists.size()];
        for (int p = 0; p < 4; ++p)
            sqlite3_bind_text(stmt, p + 1, args[2 * p + 1].data(), static_cast<int>(args[2 * p + 1].size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, 0));
        sqlite3_reset(stmt);
    }
    if (state.range(0) != 0)
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SqliteDirect_REALIZADO_CCUSTO)->ArgName("batched")->Arg(0)->Arg(1);

// main registers each routine twice, plain and batched.
const char* const kRoutines[] = {
    "FNC_REALIZADO_CCUSTO",      "FNC_REALIZADO_CONSOLIDADO", "FNC_REALIZADO_FILIAL",    "FNC_REALIZADO_ORG",
    "FNC_ORCADO_CCUSTO",         "FNC_ORCADO_CONSOLIDADO",    "FNC_ORCADO_FILIAL",       "FNC_ORCADO_ORG",
    "FNC_ORG_PARAMETRO",         "FNC_ORG_PARAMETRO_CCUSTO",  "FNC_ORG_PARAM_CCUSTO_EXTENSO",
    "FNC_SALDO_CCORRENTE_DIA",   "FNC_SALDO_CAIXA_DIA",       "FNC_SALDO_RECEBER_DIA",   "FNC_SALDO_PAGAR_DIA",
    "FNC_SALDO_RECEBER_PERIODO", "FNC_SALDO_PAGAR_PERIODO",
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args;
    // The bench's own flags are taken out before benchmark::Initialize sees the rest.
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0)
            gScale = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--db=", 5) == 0)
            gPath = argv[i] + 5;
        else
            args.push_back(argv[i]);
    }
    for (const char* routine : kRoutines)
        for (bool batched : {false, true})
            benchmark::RegisterBenchmark(
                (std::string("BM_Package/") + routine + (batched ? "/batched" : "")).c_str(),
                [routine, batched](benchmark::State& state) { callRoutine(state, routine, batched); });
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    // Builds or finds the database after the flags are known and before any timing starts, so
    // building it is never measured.
    databasePath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

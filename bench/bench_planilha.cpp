// The earlier control on the large demo database: opening a stored spreadsheet of 2,000
// ledger-function cells (statement, workbook image, custom formulas, recalculation, as the
// property put does it), then exporting it to an Excel file through the export command.
//
//   bench_planilha [--scale=70] [--db=path] [benchmark flags]
//
// The database is the one bench_db uses (built on first use, about a million postings at
// scale 70, kept in the temporary directory); the spreadsheet is stored in it on first use.
// The control's clock is pinned to March 2008, a month the ledger holds.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "consulta_spreadsheets.h"
#include "bench_support.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/statement.h"
#include "pxr/planilha/planilha_consulta.h"
#include "pxr/ui/dialogs.h"

namespace {

constexpr std::int32_t kGridId = 9101;
constexpr int kGridRows = 400;  // five ledger-function cells each

int gScale = 70;
std::filesystem::path gPath;

const std::filesystem::path& databasePath() {
    static const std::filesystem::path path = pxr::bench::scaledDemoDatabase(gScale, gPath);
    return path;
}

// Dialogs answered at once: the export goes to one file in the temporary directory.
struct Answers final : pxr::ui::Dialogs {
    QString file = QString::fromStdString((std::filesystem::temp_directory_path() / "pxr-bench-consulta.xls").string());
    void showWarning(const QString&) override {}
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "bench_planilha: %s\n", text.toLocal8Bit().constData());
        std::exit(1);
    }
    std::optional<QString> saveFileName(const pxr::ui::SaveFileRequest&) override { return file; }
};

struct Control {
    pxr::planilha::ConsultaDeliverable deliverable;
    pxr::planilha::TFormPlanilha_Consulta form{deliverable};
    Answers answers;

    Control() {
        deliverable.context.Today = [] { return std::chrono::year{2008} / std::chrono::March / 15; };
        form.setDialogs(&answers);
        const std::string logon = "demo/demo@" + databasePath().string();
        {
            auto session = pxr::db::Session::create();
            session->connect(logon);
            pxr::db::Query query(pxr::db::Control::PlanilhaConsulta, "OracleDataSetPlanilha", session);
            query.setVariable("PLANILHA_ID", std::int64_t{kGridId});
            query.open();
            if (query.eof()) {
                auto database = pxr::db::ContractDatabase::open(databasePath());
                database.addSpreadsheet(pxr::demo::consultaGridSpreadsheet(kGridId, "Grade 2000", kGridRows));
            }
        }
        form.put_p_string_conexao(QString::fromStdString(logon));
    }
};

void openSpreadsheet(benchmark::State& state) {
    Control c;
    for (auto _ : state) c.form.put_p_planilha_id(kGridId);
}

void exportSpreadsheet(benchmark::State& state) {
    Control c;
    c.form.put_p_planilha_id(kGridId);
    for (auto _ : state) c.form.actExportar->trigger();
    std::filesystem::remove(c.answers.file.toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0) gScale = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--db=", 5) == 0) gPath = argv[i] + 5;
        else args.push_back(argv[i]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    benchmark::RegisterBenchmark("open_2000_ledger_cells", openSpreadsheet)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("export_2000_ledger_cells", exportSpreadsheet)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

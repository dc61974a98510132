// The drill-down commands of the main control, offscreen, on the large demo database with
// "Receita por Modalidade" open: a postings, a formation and a revenue request on one of its
// figures, each after the first drill-down has filled the formula workbook, so that a run
// costs what every later request costs (the reference query, and the tab query of a
// formation request).
//
//   bench_drilldown [--scale=70] [--db=path] [benchmark flags]
//
// The database is a copy of the one bench_db builds (pxr-bench-scale70.db in the temporary
// directory, built here when missing), with the drill-down's spreadsheets added on first use.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_data.h"
#include "demo_formation.h"
#include "demo_unfiltered.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"

namespace {

using namespace pxr;

int gScale = 70;
std::filesystem::path gPath;

const std::filesystem::path& databasePath() {
    static const std::filesystem::path path = [] {
        const auto temp = std::filesystem::temp_directory_path();
        const std::string scale = std::to_string(gScale);
        const std::filesystem::path p = gPath.empty() ? temp / ("pxr-bench-drilldown-scale" + scale + ".db") : gPath;
        if (std::filesystem::exists(p)) return p;
        const auto shared = temp / ("pxr-bench-scale" + scale + ".db");
        db::ContractDatabase database = [&] {
            if (!std::filesystem::exists(shared)) {
                demo::DemoOptions options;
                options.scale = gScale;
                options.hashCost = db::HashCost::Fast;
                return demo::buildDemoDatabase(p, options);
            }
            std::filesystem::copy_file(shared, p);
            return db::ContractDatabase::open(p);
        }();
        demo::addUnfilteredSpreadsheets(database);
        demo::addFormationSpreadsheet(database);
        return p;
    }();
    return path;
}

// Warnings and messages would stop a run; a request that ends in one is a failed run.
class FailOnDialog final : public ui::Dialogs {
public:
    void showWarning(const QString& text) override { failure = text; }
    void showMessage(const QString& text) override { failure = text; }
    std::optional<QString> saveFileName(const ui::SaveFileRequest&) override { return std::nullopt; }
    QString failure;
};

struct OpenControl {
    planilha_activex::PlanilhaDeliverable deliverable;
    planilha_activex::TPXR_Planilha form{deliverable, nullptr, [] { return QDate(2008, 3, 1); }};
    FailOnDialog dialogs;
    int requests = 0;

    OpenControl() {
        form.setDialogs(&dialogs);
        QObject::connect(&form, &planilha_activex::TPXR_Planilha::mostrarLancamentos, [this] { ++requests; });
        form.put_p_string_conexao(QString::fromStdString("demo/demo@" + databasePath().string()));
        form.put_p_planilha_id(static_cast<std::int32_t>(demo::kSpreadsheetReceitaModalidade));
        form.cxSpreadSheetBook->book().page(0).selectCell(6, 4);  // G5: actual of 103, February
    }
};

void drillDown(benchmark::State& state, QAction* planilha_activex::TPXR_Planilha::*command) {
    OpenControl control;
    QAction* action = control.form.*command;
    action->trigger();  // the first one fills the formula workbook
    for (auto _ : state) action->trigger();
    if (!control.dialogs.failure.isEmpty()) state.SkipWithError(control.dialogs.failure.toStdString().c_str());
    if (control.requests != static_cast<int>(state.iterations()) + 1) state.SkipWithError("a request did not reach the host");
    state.SetLabel(control.form.p_referencia().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--scale=", 8) == 0) gScale = std::max(1, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--db=", 5) == 0) gPath = argv[i] + 5;
        else args.push_back(argv[i]);
    }
    using Form = planilha_activex::TPXR_Planilha;
    benchmark::RegisterBenchmark("BM_DrillDownPostings", drillDown, &Form::actVisualizarLancamentos)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DrillDownFormation", drillDown, &Form::actAbrirPlanilha)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_DrillDownRevenue", drillDown, &Form::actAberturaReceita)
        ->Unit(benchmark::kMillisecond);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    databasePath();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

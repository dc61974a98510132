// "Exportar para Excel" of the 301-page workbook that "Filtrar!" builds on the demo database
// from the spreadsheet whose groups hold 300 cost centres, all of them chosen: the workbook
// with its formulas (.xls, the direct path), the copy holding the values shown (.xls), and
// that copy as .xlsx. Each run builds the image and puts the file in place, as the command
// does after its dialog.
//
//   bench_export [benchmark flags]

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <filesystem>
#include <memory>

#include "bench_support.h"
#include "demo_filter_tabs.h"
#include "pxr/planilha_activex/export.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/spreadsheet_book.h"

namespace {

using namespace pxr;

// The control after "Filtrar!" with every cost centre of the 300 chosen: 301 pages.
struct FilteredControl {
    planilha_activex::PlanilhaDeliverable deliverable;
    planilha_activex::TPXR_Planilha form{deliverable, nullptr, [] { return QDate(2008, 3, 1); }};

    FilteredControl() {
        form.put_p_string_conexao(QString::fromStdString(bench::demoLogon()));
        form.put_p_planilha_id(static_cast<std::int32_t>(demo::kSpreadsheetTrezentos));
        for (int i = 0; i < form.cxCheckComboBoxCCusto->count(); ++i)
            form.cxCheckComboBoxCCusto->setState(i, ui::CheckComboBox::State::Checked);
        form.ToolButtonOpcoesAction->setVisible(false);
        QEventLoop loop;
        QObject::connect(form.ToolButtonOpcoesAction, &QAction::visibleChanged, &loop, [&] {
            if (form.ToolButtonOpcoesAction->isVisible()) loop.quit();
        });
        form.actFiltrar->trigger();
        loop.exec();
    }
    sheet::Workbook& workbook() { return form.cxSpreadSheetBook->workbook(); }
};

// Built on first use; ended before the application object.
std::unique_ptr<FilteredControl> gControl;

FilteredControl& control() {
    if (!gControl) gControl = std::make_unique<FilteredControl>();
    return *gControl;
}

enum class Path { XlsFormulas, XlsValues, Xlsx };

void BM_Export(benchmark::State& state) {
    const auto path = static_cast<Path>(state.range(0));
    sheet::Workbook& workbook = control().workbook();
    const QString target =
        QString::fromStdString((bench::scratchFolder() / (path == Path::Xlsx ? "Resultado.xlsx" : "Resultado.xls")).string());
    for (auto _ : state) {
        switch (path) {
            case Path::XlsFormulas:
                planilha_activex::writeFileReplacing(
                    target, planilha_activex::exportImage(workbook, planilha_activex::ExportContent::Formulas));
                break;
            case Path::XlsValues:
                planilha_activex::writeFileReplacing(
                    target, planilha_activex::exportImage(workbook, planilha_activex::ExportContent::Values));
                break;
            case Path::Xlsx: planilha_activex::writeFileReplacing(target, planilha_activex::exportXlsxImage(workbook)); break;
        }
    }
    state.SetLabel(path == Path::XlsFormulas ? ".xls direct (formulas)" : path == Path::XlsValues ? ".xls copy (values)" : ".xlsx (values)");
    state.counters["pages"] = workbook.book().pageCount();
    state.counters["file_MB"] = static_cast<double>(QFileInfo(target).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_Export)
    ->Arg(static_cast<int>(Path::XlsFormulas))
    ->Arg(static_cast<int>(Path::XlsValues))
    ->Arg(static_cast<int>(Path::Xlsx))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return pxr::bench::runOffscreen(argc, argv, [] { gControl.reset(); });
}

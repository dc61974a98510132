// The cell-detail control's p_parametro on the demo database: 12 and 300 stored tabs of a
// 60 x 16 management sheet (titles, bold headings, number formats, merges, widths), each tab
// read from the database, loaded and copied into the visible workbook as a page.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTabBar>

#include "bench_support.h"
#include "pxr/cons_planilha_activex/cons_planilha_form.h"
#include "pxr/ui/spreadsheet_book.h"
#include "workbook_builder.h"

namespace {

using namespace pxr;

// kFormation is the first field of the parametro and the formation under which every tab is
// stored. The tabs belong to cost centres kFirstCode through kFirstCode + kTabs - 1, that is 5001
// to 5300.
constexpr std::int64_t kFormation = 9051;
constexpr int kYear = 2008;
constexpr int kFirstCode = 5001;
constexpr int kTabs = 300;

// Builds one 60 x 16 page. It has a title merged over A1:P1 and a heading row 3. Rows 4 to 60 each
// hold an account label and 15 money cells. Each value grows with centre, row and column: centre
// 5001, row index 3, column 1 (B4) gives 2500.5 + 303.75 + 13.7 = 2817.95.
db::Bytes managementTab(int costCentre) {
    demo::WorkbookBuilder b([](sheet::Engine&) {});
    b.addPage("Centro " + std::to_string(costCentre));
    const std::string columns = "ABCDEFGHIJKLMNOP";
    const auto cell = [&](int col, int row) { return std::string(1, columns[static_cast<std::size_t>(col)]) + std::to_string(row + 1); };
    demo::WorkbookBuilder::Look title{.bold = true, .fontSize = 14};
    demo::WorkbookBuilder::Look heading{.bold = true, .fill = 22, .align = sheet::HAlign::Center, .bottomBorder = 1};
    demo::WorkbookBuilder::Look money{.numberFormat = "#,##0.00;[Red]-#,##0.00"};
    b.text("A1", "Formação do resultado - centro de custo " + std::to_string(costCentre));
    b.look("A1", title);
    b.merge("A1", "P1");
    b.width(0, 28);
    b.text("A3", "Conta");
    b.look("A3", heading);
    for (int m = 1; m < 16; ++m) {
        // Columns 1 to 12 are months, 13 is Total, 14 Orçado and 15 Variação.
        b.text(cell(m, 2), m <= 12 ? "Mês " + std::to_string(m) : (m == 13 ? "Total" : m == 14 ? "Orçado" : "Variação"));
        b.look(cell(m, 2), heading);
        b.width(m, 12);
    }
    for (int r = 3; r < 60; ++r) {
        b.text(cell(0, r), "3." + std::to_string(r / 10) + "." + std::to_string(r % 10) + " Conta de resultado");
        for (int c = 1; c < 16; ++c) {
            b.number(cell(c, r), costCentre * 0.5 + r * 101.25 + c * 13.7);
            b.look(cell(c, r), money);
        }
    }
    return b.image();
}

void addFormationTabs(db::ContractDatabase& database) {
    // One transaction wraps all 300 inserts.
    database.begin();
    for (int i = 0; i < kTabs; ++i) database.addTab({kFormation, 0, kYear, kFirstCode + i, managementTab(kFirstCode + i)});
    database.commit();
}

void BM_Parametro(benchmark::State& state) {
    const int tabs = static_cast<int>(state.range(0));
    QString parametro = QStringLiteral("%1;%2;").arg(kFormation).arg(kYear);
    // With 12 tabs this gives "9051;2008;5001,5002,...,5012": the centres are comma-separated
    // after the formation and year.
    for (int i = 0; i < tabs; ++i) parametro += (i ? QStringLiteral(",") : QString()) + QString::number(kFirstCode + i);
    bench::largeDemoDatabase(addFormationTabs);
    const QString logon = QString::fromStdString(bench::demoLogon());

    sheet::Engine engine;
    cons_planilha_activex::TPXR_Cons_PlanilhaX form(engine);
    form.resize(1000, 640);
    form.show();
    form.put_p_string_conexao(logon);
    for (auto _ : state) {
        form.put_p_parametro(parametro);
        QCoreApplication::processEvents();
    }
    // Checked once after the loop: the visible tab bar must hold exactly as many pages as centres
    // requested.
    if (form.cxSpreadSheetBook->tabBar()->count() != tabs) state.SkipWithError("not every tab became a page");
    state.counters["tabs"] = tabs;
    // kInvert turns the rate of tabs per second into seconds per tab.
    state.counters["per_tab"] = benchmark::Counter(static_cast<double>(tabs) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Parametro)->Arg(12)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return pxr::bench::runOffscreen(argc, argv); }

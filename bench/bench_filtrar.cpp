// "Filtrar!" on the real main control, offscreen, on the demo database with the spreadsheet
// whose groups hold 300 cost centres: all of them (301 tabs) and half of them (the master and
// 150 tabs). Reports the time from the command to the completion handler; the longest gap
// between event-loop turns seen by a 1 ms probe timer up to the completion handler, the
// processor time spent in the longest one and the median over the runs of each run's longest
// gap; the resident memory after the first and the last run; and the time per tab split into
// database, load, column choice and copy.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "bench_support.h"
#include "demo_filter_tabs.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/spreadsheet_book.h"
#include "tab_loading.h"

namespace {

using namespace pxr;

double threadCpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Watches the event loop with a 1 ms timer: the longest time between two turns, and the most
// processor time this thread was charged with between two turns (the machine is shared: a gap
// much longer than its processor time was mostly spent waiting for a processor).
class GapProbe {
public:
    GapProbe() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { turn(); });
    }
    void start() {
        timer_.start();
        mark();
    }
    void turn() {
        longestWall = std::max(longestWall, static_cast<double>(clock_.nsecsElapsed()) / 1e6);
        longestCpu = std::max(longestCpu, threadCpuMilliseconds() - cpuMark_);
        mark();
    }
    void stop() {
        turn();
        timer_.stop();
    }

    double longestWall = 0;
    double longestCpu = 0;

private:
    void mark() {
        clock_.start();
        cpuMark_ = threadCpuMilliseconds();
    }

    QTimer timer_;
    QElapsedTimer clock_;
    double cpuMark_ = 0;
};

void chooseFirst(ui::CheckComboBox& list, int count) {
    for (int i = 0; i < list.count(); ++i)
        list.setState(i, i < count ? ui::CheckComboBox::State::Checked : ui::CheckComboBox::State::Unchecked);
}

void BM_Filtrar(benchmark::State& state) {
    const int chosen = static_cast<int>(state.range(0));
    planilha_activex::PlanilhaDeliverable deliverable;
    planilha_activex::TPXR_Planilha form(deliverable, nullptr, [] { return QDate(2008, 3, 1); });
    form.resize(1000, 640);
    form.show();
    form.put_p_string_conexao(QString::fromStdString(bench::demoLogon()));
    form.put_p_planilha_id(static_cast<std::int32_t>(demo::kSpreadsheetTrezentos));
    chooseFirst(*form.cxCheckComboBoxCCusto, chosen);

    double longestGap = 0, longestGapCpu = 0, firstRss = 0, lastRss = 0;
    std::vector<double> runGaps;
    int runs = 0;
    for (auto _ : state) {
        form.ToolButtonOpcoesAction->setVisible(false);
        QEventLoop loop;
        QObject::connect(form.ToolButtonOpcoesAction, &QAction::visibleChanged, &loop, [&] {
            if (form.ToolButtonOpcoesAction->isVisible()) loop.quit();
        });
        GapProbe probe;
        const auto start = std::chrono::steady_clock::now();
        probe.start();
        form.actFiltrar->trigger();
        probe.turn();  // "Filtrar!" itself
        loop.exec();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        probe.stop();  // up to the completion handler
        state.SetIterationTime(elapsed.count());
        longestGap = std::max(longestGap, probe.longestWall);
        runGaps.push_back(probe.longestWall);
        longestGapCpu = std::max(longestGapCpu, probe.longestCpu);
        ++runs;
        (runs == 1 ? firstRss : lastRss) = bench::residentMegabytes();
    }
    state.counters["pages"] = form.cxSpreadSheetBook->book().pageCount();
    {
        // One redraw of the workbook widget with all its pages, as the load's last one.
        form.cxSpreadSheetBook->book().setActivePage(0);
        QElapsedTimer clock;
        clock.start();
        form.cxSpreadSheetBook->refresh();
        QCoreApplication::processEvents();
        state.counters["refresh_ms"] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["longest_gap_ms"] = longestGap;
    state.counters["longest_gap_cpu_ms"] = longestGapCpu;
    // A gap the code makes comes back in every run; one the loaded machine makes does not.
    std::nth_element(runGaps.begin(), runGaps.begin() + static_cast<std::ptrdiff_t>(runGaps.size() / 2), runGaps.end());
    state.counters["run_gap_median_ms"] = runGaps.empty() ? 0.0 : runGaps[runGaps.size() / 2];
    state.counters["rss_first_MB"] = firstRss;
    state.counters["rss_last_MB"] = lastRss;
}
BENCHMARK(BM_Filtrar)->Arg(300)->Arg(150)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The job alone, on a plain workbook widget, with its time split per tab.
void BM_LoadTabsSplit(benchmark::State& state) {
    planilha_activex::PlanilhaDeliverable deliverable;
    planilha_activex::TPXR_Planilha form(deliverable, nullptr, [] { return QDate(2008, 3, 1); });
    form.put_p_string_conexao(QString::fromStdString(bench::demoLogon()));
    form.put_p_planilha_id(static_cast<std::int32_t>(demo::kSpreadsheetTrezentos));

    planilha_activex::TabJobInputs inputs;
    inputs.mode = planilha::TabLoadMode::AllTabs;
    inputs.planilhaId = static_cast<std::int32_t>(demo::kSpreadsheetTrezentos);
    inputs.month = "3";
    inputs.year = "2008";
    inputs.columnChoice = true;
    inputs.columns = {{"Realizado", "Realizado", true}, {"Orçado", "Orçado", false}};
    for (int i = 0; i < form.cxCheckComboBoxCCusto->count(); ++i)
        inputs.costCentres.push_back({form.cxCheckComboBoxCCusto->description(i).toStdString(),
                                      form.cxCheckComboBoxCCusto->shortDescription(i).toStdString(), true});

    planilha_activex::TabJobTimings total;
    int tabs = 0;
    for (auto _ : state) {
        ui::SpreadSheetBook book(deliverable.engine);
        planilha_activex::TabJobTarget target;
        target.book = &book;
        target.tabStatement = form.OracleDataSetPlanilhaAbasBlob.get();
        target.engine = &deliverable.engine;
        const planilha_activex::TabJobReport report = planilha_activex::LoadTabs(inputs, target);
        total.database += report.timings.database;
        total.load += report.timings.load;
        total.columnChoice += report.timings.columnChoice;
        total.copy += report.timings.copy;
        total.show += report.timings.show;
        total.recalculation += report.timings.recalculation;
        tabs += report.loaded;
    }
    const auto perTab = [&](std::chrono::nanoseconds t) { return static_cast<double>(t.count()) / 1e6 / std::max(tabs, 1); };
    state.counters["db_ms_per_tab"] = perTab(total.database);
    state.counters["load_ms_per_tab"] = perTab(total.load);
    state.counters["columns_ms_per_tab"] = perTab(total.columnChoice);
    state.counters["copy_ms_per_tab"] = perTab(total.copy);
    state.counters["show_ms_per_tab"] = perTab(total.show);
    state.counters["recalc_ms_per_run"] = static_cast<double>(total.recalculation.count()) / 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadTabsSplit)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return pxr::bench::runOffscreen(argc, argv); }

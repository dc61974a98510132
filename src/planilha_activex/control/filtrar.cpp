// "Filtrar!": the filter passed to the database and recorded, the master workbook recomputed
// for a subset of cost centres, and the tab loads started on a worker and reported.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QProgressBar>
#include <QSpinBox>
#include <deque>
#include <optional>

#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/text/unicode.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/cursor.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"
#include "tab_loading.h"

namespace pxr::planilha_activex {

namespace {

using planilha::TabLoadMode;

// How often, in milliseconds, the progress bar follows a running load.
constexpr qint64 kProgressEvery = 50;

// Tab loads of the whole process run one at a time: a load started while another runs (from
// the messages that one processes) waits until it has returned, so loads never nest.
struct JobQueue {
    // Count of live RunningJob objects, and the workers waiting their turn in arrival order.
    int running = 0;
    std::deque<std::unique_ptr<ui::WorkerThread>> waiting;
};

JobQueue& jobQueue() {
    // One queue for the whole process, shared by every form and created on first use.
    static JobQueue queue;
    return queue;
}

// Starts the worker at once only when no load is running; otherwise it waits until the running
// load's RunningJob is destroyed.
void scheduleWorker(std::unique_ptr<ui::WorkerThread> worker) {
    JobQueue& queue = jobQueue();
    if (queue.running == 0)
        ui::WorkerThread::start(std::move(worker));
    else
        queue.waiting.push_back(std::move(worker));
}

// Marks a load as running for its scope; at its end the next waiting load starts.
class RunningJob {
public:
    RunningJob() { ++jobQueue().running; }
    // Only when the count falls back to zero does the oldest waiting worker start, so waiting
    // loads start one by one in arrival order.
    ~RunningJob() {
        JobQueue& queue = jobQueue();
        if (--queue.running > 0 || queue.waiting.empty()) return;
        std::unique_ptr<ui::WorkerThread> next = std::move(queue.waiting.front());
        queue.waiting.pop_front();
        ui::WorkerThread::start(std::move(next));
    }
    RunningJob(const RunningJob&) = delete;
    RunningJob& operator=(const RunningJob&) = delete;
};

// Partly checked items count as unchecked: only State::Checked sets `checked`.
std::vector<ListEntry> entriesOf(const ui::CheckComboBox& list) {
    std::vector<ListEntry> entries;
    entries.reserve(static_cast<std::size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i)
        entries.push_back({list.description(i).toStdString(), list.shortDescription(i).toStdString(),
                           list.state(i) == ui::CheckComboBox::State::Checked});
    return entries;
}

// Repaints without running user input: nothing the user does can start inside "Filtrar!".
void repaintWithoutInput() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

// prepareMaster shows its own "Erro ao abrir." before rethrowing, so a failed master load can give
// two messages.
void TPXR_Planilha::actFiltrarExecute() {
    try {
        filtrar();
    } catch (const std::exception& e) {
        dialogs_->showMessage(QString::fromStdString(e.what()));
    }
}

void TPXR_Planilha::setFiltro(const char* filtro, const std::string& valor) {
    // Name and value pairs for the procedure; the description is always passed empty.
    const std::string call[] = {"P_FILTRO", filtro, "P_DESCRICAO", "", "P_VALOR", valor};
    deliverable_.context.Package.callProcedure("PRC_SET_FILTRO", call);
}

void TPXR_Planilha::filtrar() {
    ui::ScreenCursorGuard hourglass(ui::cursors::crHourGlass);
    // Its destructor runs at every exit of filtrar, the warning return and exceptions included,
    // and shows the three drill-down actions.
    struct ShowsDrillDown {
        TPXR_Planilha& form;
        ~ShowsDrillDown() {
            for (QAction* a : {form.actVisualizarLancamentos, form.actAbrirPlanilha, form.actAberturaReceita}) a->setVisible(true);
        }
    } showsDrillDown{*this};

    // What the user sees counts: a year typed but not confirmed, a list still open.
    cxSpinEditAno->interpretText();
    cxCheckComboBoxCCusto->hidePopup();
    cxCheckComboBoxColunas->hidePopup();
    // Any earlier load is stopped before the new filter is recorded; a queued one returns without
    // loading when its turn comes.
    cancelTabJob();

    planilha::PlanilhaContext& context = deliverable_.context;
    if (!cxGroupBoxMes->isHidden()) {
        bool ok = false;
        // The month comes from the item data as text; text that is not a number throws "Mês
        // inválido.", shown by actFiltrarExecute. With the group hidden the month recorded is "0".
        const int month = cxImageComboBoxMes->currentData().toString().toInt(&ok);
        if (!ok) throw std::runtime_error("Mês inválido.");
        setFiltro("=FILTROMES()", std::to_string(month));
        context.FilterMonth = std::to_string(month);
    } else {
        context.FilterMonth = std::to_string(0);
    }
    if (!cxGroupBoxAno->isHidden()) {
        const std::string year = std::to_string(cxSpinEditAno->value());
        setFiltro("=FILTROANO()", year);
        context.FilterYear = year;
    } else {
        // With the year group hidden the recorded year is empty, not "0".
        context.FilterYear.clear();
    }
    if (!cxGroupBoxCcusto->isHidden()) {
        const CostCentreChoice choice = costCentreChoice(entriesOf(*cxCheckComboBoxCCusto));
        // Codes and count are recorded before the check, so an empty choice still leaves count 0
        // in the context; with the group hidden both keep their earlier values.
        context.FilterCostCentres = choice.codes;
        context.FilterCostCentreCount = choice.count;
        if (choice.count == 0) {
            dialogs_->showWarning(QStringLiteral("Ao menos um Centro de Custo deve ser selecionado."));
            // Nothing is loaded, and lastFilter_ keeps the previous filter's counts.
            return;
        }
        setFiltro("=FILTROCCUSTO()", choice.codes);
    }

    OracleDataSetOrgGrupoPlanilha.close();
    OracleDataSetOrgGrupoPlanilha.clearVariables();
    OracleDataSetOrgGrupoPlanilha.setVariable("PLANILHA_ID", std::int64_t{planilhaId_});
    OracleDataSetOrgGrupoPlanilha.open();
    // The number of cost centres of this spreadsheet's group, read again on every filter.
    const auto groupSize = static_cast<int>(OracleDataSetOrgGrupoPlanilha.field("QTDE_CCUSTOS").asInteger());
    // Stored before loading starts; exportsFormulas reads these counts when the user exports.
    lastFilter_ = FilterCounts{groupSize, context.FilterCostCentreCount};

    switch (consolidationOf(context.FilterCostCentreCount, groupSize)) {
    case Consolidation::ChosenTabs:
        startTabJob(TabLoadMode::ChosenTabs);
        break;
    case Consolidation::AllTabs:
        startTabJob(TabLoadMode::AllTabs);
        break;
    case Consolidation::Master:
        // With no master marker on page 0 the load falls back to the chosen tabs.
        startTabJob(prepareMaster() ? TabLoadMode::MasterWithTabs : TabLoadMode::ChosenTabs);
        break;
    case Consolidation::Nothing:
        break;
    }
}

// Loads the stored workbook into the visible book, which stays hidden while it is rebuilt. Without
// a marker on page 0 it returns false and leaves the book hidden for startTabJob to clear; with
// one it runs the column pass, drops page 1, recalculates and shows the book. Any exception hides
// the book, shows "Erro ao abrir." and is rethrown.
bool TPXR_Planilha::prepareMaster() {
    sheet::Workbook& workbook = cxSpreadSheetBook->workbook();
    sheet::Book& book = workbook.book();
    try {
        cxSpreadSheetBook->hide();
        repaintWithoutInput();
        // Recalculation stays off through loading and the column pass; the explicit recalculate
        // below computes the result once.
        book.setAutoRecalc(false);
        std::optional<CellPosition> marker;
        {
            ui::LoadBracket bracket(*cxSpreadSheetBook);
            // The blob dataset is closed when this block ends, whether normally or by an
            // exception.
            db::Query::CloseOnExit closes(OracleDataSetPlanilhaBlob);
            OracleDataSetPlanilhaBlob.close();
            OracleDataSetPlanilhaBlob.clearVariables();
            OracleDataSetPlanilhaBlob.setVariable("PLANILHA_ID", std::int64_t{planilhaId_});
            OracleDataSetPlanilhaBlob.open();
            if (OracleDataSetPlanilhaBlob.eof()) throw std::runtime_error("Planilha não encontrada.");
            {
                const db::Field image = OracleDataSetPlanilhaBlob.field("PLANILHA_VALORES");
                cxSpreadSheetBook->loadXls(image.asBytes());
            }
            formula_store::LoadCustomFormulasFromText(workbook, OracleDataSetPlanilhaBlob.field("PLANILHA_FORMULAS").asString());
            // Checked after the load, since page 0 is read next.
            if (book.pageCount() == 0) throw std::runtime_error("A planilha não tem páginas.");
            cxSpreadSheetBook->setActivePage(0);
            marker = findMasterMarker(workbook, 0);
            if (marker) book.page(0).selectCell(marker->col, marker->row);
        }
        if (!marker) return false;
        {
            ui::LoadBracket bracket(*cxSpreadSheetBook);
            masterColumnPass();
            // Only the page at index 1 is removed, and only when at least two pages exist.
            if (book.pageCount() >= 2) book.deletePage(1);
        }
        {
            std::optional<db::Session::ReadBatch> batch;
            // Recalculation runs inside a read batch when the package's session exists and is
            // connected, otherwise without one; the batch ends with this block.
            if (const auto& session = deliverable_.context.Package.session(); session && session->isConnected())
                batch.emplace(*session);
            workbook.recalculate();
        }
        cxSpreadSheetBook->refresh();
        cxSpreadSheetBook->show();
        repaintWithoutInput();
        return true;
    } catch (...) {
        cxSpreadSheetBook->hide();
        dialogs_->showMessage(QStringLiteral("Erro ao abrir."));
        throw;
    }
}

// With the column group's flag set: each heading of page 0 that names a column entry shows
// or hides its column, and each "=FILTROCCUSTO()" cell becomes the chosen codes as text.
void TPXR_Planilha::masterColumnPass() {
    // With the column group hidden nothing changes, not even the "=FILTROCCUSTO()" cells.
    if (cxGroupBoxColunas->isHidden()) return;
    sheet::Workbook& workbook = cxSpreadSheetBook->workbook();
    sheet::Page& page = workbook.book().page(0);
    const std::vector<ListEntry> columns = entriesOf(*cxCheckComboBoxColunas);
    std::vector<std::string> keys;
    for (const ListEntry& entry : columns) keys.push_back(headingKey(entry.description));
    // The codes recorded by filtrar, as one text value written into every cost-centre cell.
    const sheet::Value costCentres(deliverable_.context.FilterCostCentres);

    const int lastCol = page.lastUsedColumn();
    for (int c = 0; c <= lastCol; ++c) {
        const int lastRow = page.lastUsedRow(c);
        for (int r = 0; r <= lastRow; ++r) {
            if (page.isEmpty(c, r)) continue;
            const std::string text = workbook.cellEditText(0, c, r);
            // masterHeading lets both FILTROCOLUNA cells and plain heading texts match an entry.
            const std::string heading = masterHeading(text);
            for (std::size_t j = 0; j < keys.size(); ++j) {
                if (keys[j] != heading) continue;
                // The show or hide command runs with this cell selected; every matching entry
                // runs, so the last one decides.
                page.selectCell(c, r);
                if (columns[j].checked)
                    actExibirColunaExecute();
                else
                    actOcultarColunaExecute();
            }
            // The whole edit text must equal "=FILTROCCUSTO()" ignoring case, with no trimming.
            if (text::toUpper(text) == "=FILTROCCUSTO()") workbook.setCellValue(0, c, r, costCentres);
        }
    }
}

void TPXR_Planilha::startTabJob(TabLoadMode mode) {
    // Except in master mode, which keeps the page prepared by prepareMaster, the book is emptied
    // and hidden before loading.
    if (mode != TabLoadMode::MasterWithTabs) {
        {
            ui::UpdateBracket bracket(*cxSpreadSheetBook);
            cxSpreadSheetBook->book().clearPages();
        }
        cxSpreadSheetBook->hide();
        repaintWithoutInput();
    }
    deliverable_.context.TabLoadMode = mode;

    // The widget state is taken now and moved into the worker's function, so the load works from
    // the choices made when the filter ran.
    TabJobInputs inputs;
    inputs.mode = mode;
    inputs.planilhaId = planilhaId_;
    inputs.month = deliverable_.context.FilterMonth;
    inputs.year = deliverable_.context.FilterYear;
    inputs.costCentres = entriesOf(*cxCheckComboBoxCCusto);
    inputs.columns = entriesOf(*cxCheckComboBoxColunas);
    inputs.columnChoice = !cxGroupBoxColunas->isHidden();

    // The QPointer turns null when the form is destroyed; both callbacks check it before touching
    // the form.
    const QPointer<TPXR_Planilha> self(this);
    auto worker = std::make_unique<Thread_CarregarUmaAba>([self, inputs = std::move(inputs)](std::stop_token stop) {
        // A job cancelled while it waited in the queue, or whose form is gone, returns without
        // loading.
        if (!self || stop.stop_requested()) return;
        self->runTabJob(inputs, stop);
    });
    const std::stop_source stop = worker->stopSource();
    worker->setCompletionHandler([self, stop](std::exception_ptr) {
        // The sheet commands appear only for a job that was not cancelled; the exception pointer
        // is not looked at.
        if (self && !stop.stop_requested()) self->ShowSheetCommands();
    });
    // jobStop_ now refers to this job, so cancelTabJob stops the latest one; jobPending_ stays
    // true until runTabJob begins.
    jobStop_ = stop;
    jobPending_ = true;
    scheduleWorker(std::move(worker));
}

void TPXR_Planilha::runTabJob(const TabJobInputs& inputs, std::stop_token stop) {
    // Held for the whole run: every return, early ones included, lets the next waiting load start.
    const RunningJob running;
    const QPointer<TPXR_Planilha> self(this);
    jobPending_ = false;
    jobRunning_ = true;
    const std::vector<TabToLoad> tabs = tabsToLoad(inputs);
    const int total = static_cast<int>(tabs.size());
    // Export is disabled while tabs load and enabled again once the load returns with the form
    // still alive.
    actExportar->setEnabled(false);
    progressBarAbas->setRange(0, total);
    progressBarAbas->setValue(0);
    progressBarAbas->setFormat(QStringLiteral("Carregando abas: 0 de %1").arg(total));
    progressBarAbas->show();
    emit tabLoadStarted(total);

    TabJobTarget target;
    target.book = cxSpreadSheetBook;
    target.tabStatement = OracleDataSetPlanilhaAbasBlob.get();
    target.engine = &deliverable_.engine;
    target.keepGoing = [&] {
        // All events, user input included, are processed between tabs; the load goes on only while
        // the form exists and no stop has been requested.
        QCoreApplication::processEvents();
        return self && !stop.stop_requested();
    };
    // Painting the progress bar costs more than loading a tab: it shows the first tab at
    // once and then follows a few times a second.
    QElapsedTimer progressShown;
    // The first call always paints, since the timer starts invalid; later calls within 50 ms of
    // the last paint only emit tabLoaded. Example: with a tab every 10 ms, the bar repaints about
    // every sixth tab.
    target.progress = [&](int done, int count, const std::string& description) {
        if (!progressShown.isValid() || progressShown.hasExpired(kProgressEvery)) {
            progressShown.start();
            progressBarAbas->setValue(done);
            progressBarAbas->setFormat(QStringLiteral("Carregando abas: %1 de %2 - %3")
                                           .arg(done)
                                           .arg(count)
                                           .arg(QString::fromStdString(description)));
        }
        emit tabLoaded(done, count);
    };

    TabJobReport report;
    try {
        report = LoadTabs(inputs, target);
    } catch (const std::exception& e) {
        if (!self) return;
        // An exception from LoadTabs becomes one failure with an empty name; if the form died
        // meanwhile, the run ends at once.
        report.failures.push_back({"", e.what()});
    }
    if (!self) return;
    jobRunning_ = false;
    progressBarAbas->hide();
    actExportar->setEnabled(true);
    // A stop requested after LoadTabs returned also counts as cancelled, and a cancelled load
    // shows no failure warning.
    const bool cancelled = report.cancelled || stop.stop_requested();
    if (!cancelled && !report.failures.empty()) {
        dialogs_->showWarning(QString::fromStdString(failureWarning(report.failures)));
        if (!self) return;  // the host ended the control while the warning was open
    }
    // True only for a load that was neither cancelled nor failed.
    emit tabLoadFinished(!cancelled && report.failures.empty());
}

void TPXR_Planilha::cancelTabJob() {
    // Stops a running load through keepGoing and a queued one before it starts, and keeps the
    // completion handler from showing the sheet commands.
    jobStop_.request_stop();
    jobPending_ = false;
}

void TPXR_Planilha::ShowSheetCommands() {
    // Shows the export and options commands along with the drill-down actions.
    for (QAction* a : {actExportar, actVisualizarLancamentos, actAbrirPlanilha, actAberturaReceita, ToolButtonOpcoesAction})
        a->setVisible(true);
}

}  // namespace pxr::planilha_activex

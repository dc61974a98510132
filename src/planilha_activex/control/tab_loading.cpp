#include "tab_loading.h"

#include <optional>

#include "pxr/db/error.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/ui/cursor.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex {

namespace {

using Clock = std::chrono::steady_clock;
using planilha::TabLoadMode;

constexpr const char* kConsolidated = "Consolidado";
constexpr auto kShowEvery = std::chrono::milliseconds(100);
constexpr const char* kNoTab = "não há aba para o mês e o ano escolhidos";

// A tab that cannot be placed but does not stop the load.
struct TabSkipped {
    std::string reason;
};

// Reads one tab into a scratch workbook with recalculation off, inside an update, history
// suspended. Throws TabSkipped for a missing or unreadable tab, db::Error for the database.
void readTab(const TabJobInputs& inputs, const TabToLoad& tab, const TabJobTarget& target, sheet::Workbook& scratch,
             TabJobTimings& timings) {
    db::Query& statement = *target.tabStatement;
    const auto started = Clock::now();
    sheet::Bytes image;
    {
        db::Query::CloseOnExit closes(statement);
        statement.close();
        statement.setVariable("PLANILHA_ID", std::int64_t{inputs.planilhaId});
        statement.setVariable("MES", inputs.month);
        statement.setVariable("ANO", inputs.year);
        statement.setVariable("COD_CENTRO_CUSTO", tab.code);
        statement.open();
        if (statement.eof()) throw TabSkipped{kNoTab};
        const db::Field field = statement.field("PLANILHA_VALORES");
        image = field.asBytes();
    }
    const auto read = Clock::now();
    timings.database += read - started;

    sheet::Book& book = scratch.book();
    book.setAutoRecalc(false);
    book.beginUpdate();
    book.history().suspend();
    struct Brackets {
        sheet::Book& b;
        ~Brackets() {
            b.history().resume();
            b.endUpdate();
        }
    } brackets{book};
    try {
        sheet::readXls(book, *target.engine, image);
    } catch (const sheet::XlsError& e) {
        throw TabSkipped{e.what()};
    }
    if (book.pageCount() == 0) throw TabSkipped{kNoTab};
    timings.load += Clock::now() - read;
}

}  // namespace

std::vector<TabToLoad> tabsToLoad(const TabJobInputs& inputs) {
    std::vector<TabToLoad> tabs;
    switch (inputs.mode) {
    case TabLoadMode::ChosenTabs:
        for (const ListEntry& e : inputs.costCentres)
            if (e.checked) tabs.push_back({e.shortDescription, {}, e.description});
        break;
    case TabLoadMode::AllTabs:
        tabs.push_back({"0", {}, kConsolidated});
        for (const ListEntry& e : inputs.costCentres) tabs.push_back({e.shortDescription, e.description, e.description});
        break;
    case TabLoadMode::MasterWithTabs:
        for (const ListEntry& e : inputs.costCentres)
            if (e.checked) tabs.push_back({e.shortDescription, e.description, e.description});
        break;
    }
    return tabs;
}

TabJobReport LoadTabs(const TabJobInputs& inputs, const TabJobTarget& target) {
    TabJobReport report;
    const std::vector<TabToLoad> tabs = tabsToLoad(inputs);
    const int total = static_cast<int>(tabs.size());
    ui::SpreadSheetBook& visible = *target.book;
    bool first = true;
    Clock::time_point lastShown{};

    for (int n = 0; n < total; ++n) {
        const TabToLoad& tab = tabs[static_cast<std::size_t>(n)];
        try {
            sheet::Workbook scratch(*target.engine);
            readTab(inputs, tab, target, scratch, report.timings);

            auto step = Clock::now();
            if (inputs.columnChoice) applyColumnChoice(scratch, inputs.columns);
            report.timings.columnChoice += Clock::now() - step;

            step = Clock::now();
            sheet::Book& book = visible.book();
            const int index = book.copyPageFrom(scratch.book(), 0);
            book.page(index).setCaption(tab.caption.empty() ? "Sheet" + std::to_string(index + 1) : tab.caption);
            if (first && inputs.mode == TabLoadMode::ChosenTabs) book.setActivePage(0);
            report.timings.copy += Clock::now() - step;

            // The widget shows the new pages at the first tab and then a few times a second:
            // redrawing its page tabs after every one of hundreds of tabs would cost more
            // than loading them.
            step = Clock::now();
            if (first || step - lastShown >= kShowEvery) {
                visible.refresh();
                visible.show();
                lastShown = Clock::now();
                report.timings.show += lastShown - step;
            }
            first = false;
            ++report.loaded;
        } catch (const TabSkipped& skipped) {
            report.failures.push_back({tab.description, skipped.reason});
        } catch (const db::Error& e) {
            report.failures.push_back({tab.description, e.what()});
            for (int rest = n + 1; rest < total; ++rest)
                report.failures.push_back({tabs[static_cast<std::size_t>(rest)].description, e.what()});
            break;
        }
        if (inputs.mode == TabLoadMode::ChosenTabs) ui::setScreenCursor(ui::cursors::crDefault);
        if (target.progress) target.progress(n + 1, total, tab.description);
        if (target.keepGoing && !target.keepGoing()) {
            report.cancelled = true;
            return report;
        }
    }

    if (inputs.mode != TabLoadMode::MasterWithTabs && report.loaded > 0) {
        {
            const auto step = Clock::now();
            std::optional<db::Session::ReadBatch> batch;
            if (const auto& session = target.tabStatement->session(); session && session->isConnected())
                batch.emplace(*session);
            visible.workbook().recalculate();
            report.timings.recalculation += Clock::now() - step;
        }
        // A turn of the user interface between the recalculation and the redraw.
        if (target.keepGoing && !target.keepGoing()) {
            report.cancelled = true;
            return report;
        }
    }
    visible.refresh();
    if (report.loaded > 0) visible.show();
    ui::setScreenCursor(ui::cursors::crDefault);
    return report;
}

std::string failureWarning(const std::vector<TabFailure>& failures) {
    if (failures.empty()) return {};
    std::string text = "Abas não carregadas:";
    for (const TabFailure& f : failures) text += "\n" + (f.description.empty() ? f.reason : f.description + ": " + f.reason);
    return text;
}

void Thread_CarregarUmaAba::execute() {
    const std::stop_token stop = stopSource().get_token();
    ui::Synchronize([&] { job_(stop); });
}

}  // namespace pxr::planilha_activex

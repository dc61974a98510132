// validate: every stored spreadsheet and tab opened and recalculated as the controls do.
#include <chrono>

#include "admin_error.h"
#include "commands.h"
#include "pxr/sheet/xls/xls.h"
#include "workbook_rules.h"

namespace pxr::admin {

using nlohmann::json;

namespace {

// Each formula cell whose result is an error value, with its formula.
json errorCells(sheet::Workbook& workbook) {
    // Coordinates are gathered first on each page and the values read afterwards. Each error cell
    // reports its caption, cell name, formula as edited and value as displayed.
    json out = json::array();
    for (int p = 0; p < workbook.book().pageCount(); ++p) {
        std::vector<std::pair<int, int>> cells;
        workbook.book().page(p).forEachFormula(
            [&](int col, int row, const sheet::FormulaCode&) { cells.emplace_back(col, row); });
        for (const auto& [col, row] : cells) {
            if (!workbook.book().page(p).value(col, row).isError()) continue;
            const CellPlace place = cellPlace(workbook, p, col, row);
            out.push_back({{"caption", place.caption},
                           {"cell", place.name},
                           {"formula", workbook.cellEditText(p, col, row)},
                           {"value", workbook.cellDisplayText(p, col, row)}});
        }
    }
    return out;
}

// Opens, recalculates and inspects one workbook on `engine`; `open` loads it.
template <typename Open>
json inspect(Workspace& workspace, const sheet::Engine& engine, Open open) {
    // A failure to open or to recalculate gives a report with only loaded = false and the message;
    // formula_cells and errors are set only on success.
    sheet::Workbook workbook(engine);
    json out;
    try {
        open(workbook);
        recalculate(workbook, workspace.context);
    } catch (const std::exception& e) {
        out["loaded"] = false;
        out["error"] = e.what();
        return out;
    }
    out["loaded"] = true;
    out["formula_cells"] = formulaCellCount(workbook);
    out["errors"] = errorCells(workbook);
    return out;
}

// Sound means the workbook loaded and no formula cell holds an error value.
bool sound(const json& report) { return report["loaded"].get<bool>() && report["errors"].empty(); }

}  // namespace

json validateCommand(Workspace& workspace, const ValidateOptions& options) {
    checkMonthYear(options.filter.month, options.filter.year);
    SpreadsheetStore& store = workspace.store;
    std::vector<std::int64_t> ids = options.ids;
    // With no identifiers given, every stored spreadsheet is checked; list() also fetches each
    // one's filters.
    if (ids.empty())
        for (const SpreadsheetSummary& s : store.list()) ids.push_back(s.id);
    // Every identifier is checked before any workbook is opened, so one unknown identifier fails
    // the whole command with no report.
    for (std::int64_t id : ids)
        if (!store.find(id)) throw AdminError("spreadsheet " + std::to_string(id) + " does not exist");

    const auto start = std::chrono::steady_clock::now();
    json spreadsheets = json::array();
    bool allSound = true;
    int tabCount = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const StoredSpreadsheet stored = store.get(ids[i]);
        const std::vector<int> costCentres = store.groupCostCentres(stored.id);
        // The master is recalculated for the requested month and year over all of its groups' cost
        // centres.
        setFilter(workspace.context, options.filter.month, options.filter.year, costCentres);
        const TargetControl control = targetControl(workspace, stored);
        // The engine picked for the master is also used for every tab of the same spreadsheet.
        const sheet::Engine& engine = control == TargetControl::Main ? workspace.engine : workspace.consultaEngine;
        json report =
            inspect(workspace, engine, [&](sheet::Workbook& wb) { openStored(wb, stored.workbook, stored.formulas); });
        report["id"] = stored.id;
        report["title"] = stored.title;
        report["control"] = controlName(control);
        bool spreadsheetSound = sound(report);

        // A tab is computed with its own month, year and cost centre as the filter.
        json tabs = json::array();
        const std::vector<StoredTab> storedTabs = store.tabs(stored.id);
        if (options.progress)
            *options.progress << "validate: " << i + 1 << "/" << ids.size() << " spreadsheet " << stored.id << " "
                              << stored.title << " (" << storedTabs.size() << " tabs)" << std::endl;
        for (const StoredTab& tab : storedTabs) {
            // Tabs ignore the requested month and year. Each uses its own key, and cost centre 0
            // stands for all of the groups' centres.
            setFilter(workspace.context, tab.month, tab.year,
                      tab.costCentre == 0 ? costCentres : std::vector<int>{tab.costCentre});
            json tabReport = inspect(workspace, engine,
                                     [&](sheet::Workbook& wb) { sheet::readXls(wb.book(), wb.engine(), tab.workbook); });
            // Sound tabs count toward tabs_checked but are not listed; only unsound ones appear,
            // with their key added.
            if (sound(tabReport)) continue;
            spreadsheetSound = false;
            tabReport["month"] = tab.month;
            tabReport["year"] = tab.year;
            tabReport["cost_centre"] = tab.costCentre;
            tabs.push_back(std::move(tabReport));
        }
        tabCount += static_cast<int>(storedTabs.size());
        report["tabs_checked"] = storedTabs.size();
        report["unsound_tabs"] = std::move(tabs);
        report["sound"] = spreadsheetSound;
        // One unsound spreadsheet, or one unsound tab of it, makes the whole result unsound.
        allSound = allSound && spreadsheetSound;
        spreadsheets.push_back(std::move(report));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {{"sound", allSound},
            {"month", options.filter.month},
            {"year", options.filter.year},
            {"tabs_checked", tabCount},
            {"seconds", elapsed.count()},
            {"spreadsheets", std::move(spreadsheets)}};
}

}  // namespace pxr::admin

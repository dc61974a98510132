// The workspace, list and show.
#include <chrono>
#include <ctime>

#include "admin_error.h"
#include "commands.h"
#include "pxr/db/statement.h"
#include "pxr/planilha/consulta_functions.h"
#include "pxr/planilha_activex/open_rules.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "workbook_rules.h"

namespace pxr::admin {

using nlohmann::json;

// The store is built from session in the initializer list; this works because session is declared
// first in Workspace and so is already created. The connection is made before either context is
// given the session.
Workspace::Workspace(const std::string& logon) : session(db::Session::create()), store(session) {
    session->connect(logon);
    planilha::registerPlanilhaFunctions(engine, context);
    context.useSession(session);
    planilha::registerConsultaFunctions(consultaEngine, consulta);
    // The consulta context gets the session together with a query on the PlanilhaConsulta control,
    // and its OracleDataSetOrganogramas is opened at once, so a failing open ends the constructor
    // with an exception.
    consulta.useSession(session, std::make_shared<db::Query>(db::Control::PlanilhaConsulta, "OracleDataSetOrganogramas",
                                                             session));
    consulta.OracleDataSetOrganogramas->open();
}

// A spreadsheet goes to the earlier control only when it fails on the main engine and succeeds on
// the earlier one; if it fails on both, Main is chosen. For example, formulas calling a function
// known only to the earlier engine give true then false, hence Earlier.
TargetControl targetControl(Workspace& workspace, const StoredSpreadsheet& stored) {
    const auto unknownCalls = [&](const sheet::Engine& engine) {
        sheet::Workbook workbook(engine);
        try {
            openStored(workbook, stored.workbook, stored.formulas);
        } catch (const std::exception&) {
            // Any failure to open the workbook counts the same as an unknown call.
            return true;
        }
        return !checkFormulas(workbook).empty();
    };
    return unknownCalls(workspace.engine) && !unknownCalls(workspace.consultaEngine) ? TargetControl::Earlier
                                                                                       : TargetControl::Main;
}

// Every value other than Main is named "earlier".
const char* controlName(TargetControl control) { return control == TargetControl::Main ? "main" : "earlier"; }

MonthYear currentMonthYear() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, so tm_mon 11 gives month 12.
    return {local.tm_mon + 1, local.tm_year + 1900};
}

void checkMonthYear(int month, int year) {
    if (month < 1 || month > 12) throw AdminError("month " + std::to_string(month) + " is not between 1 and 12");
    if (year < 1900 || year > 9999) throw AdminError("year " + std::to_string(year) + " is not a year");
}

json listCommand(Workspace& workspace) {
    json out = json::array();
    // One object per summary, in the order the store lists them; an empty store gives [].
    for (const SpreadsheetSummary& s : workspace.store.list())
        out.push_back({{"id", s.id},
                       {"title", s.title},
                       {"description", s.description},
                       {"tabs", s.tabs},
                       {"filters", s.filters},
                       {"changed", s.changed}});
    return out;
}

json showCommand(Workspace& workspace, std::int64_t id) {
    const StoredSpreadsheet stored = workspace.store.get(id);
    sheet::Workbook workbook(workspace.engine);
    try {
        // An opening failure is rethrown as AdminError carrying the identifier, so main reports it
        // as the tool's own error.
        openStored(workbook, stored.workbook, stored.formulas);
    } catch (const std::exception& e) {
        throw AdminError("spreadsheet " + std::to_string(id) + " does not open: " + e.what());
    }
    json columns = json::array();
    // Column declarations are read from the stored formulas text, while the custom formulas below
    // come from the opened workbook.
    for (const planilha_activex::ColumnDeclaration& c : planilha_activex::readColumnDeclarations(stored.formulas))
        columns.push_back({{"name", c.name}, {"checked", c.checked}});
    json formulas = json::array();
    for (const CustomFormula& f : customFormulas(workbook))
        formulas.push_back({{"page", f.cell.page},
                            {"caption", f.cell.caption},
                            {"cell", f.cell.name},
                            {"formula", f.formula},
                            {"calls", f.calls}});
    return {{"id", id},
            {"title", stored.title},
            {"description", stored.description},
            {"filters", workspace.store.filters(id)},
            {"groups", workspace.store.groups(id)},
            {"columns", columns},
            {"custom_formulas", formulas},
            {"formulas_text", stored.formulas}};
}

}  // namespace pxr::admin

#include "demo_filter_tabs.h"

#include <string>
#include <vector>

#include "demo_data.h"
#include "demo_spreadsheets.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/format/number_format.h"
#include "pxr/sheet/xls/xls.h"

namespace pxr::demo {

namespace {

constexpr int kCostCentres[] = {101, 102, 103, 104, 105, 106, 201, 202, 203, 301, 302, 303};
const std::string_view kFilters[] = {"=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()", "=FILTROCOLUNA()"};
constexpr int kGroupTrezentos = 10;
constexpr int kTrezentosSector = 100;

struct StoredSpreadsheet {
    db::Bytes image;
    std::string formulas;
};

StoredSpreadsheet readStored(const std::shared_ptr<db::Session>& session, std::int64_t id) {
    const std::string sql = "select planilha_valores, planilha_formulas from v$planilha where planilha_id = :planilha_id";
    db::StatementDef def{db::Control::Planilha, "DemoMestre", db::StatementKind::Query, sql, sql, {"PLANILHA_ID"}, {}};
    db::Query q(def, session);
    q.setVariable("PLANILHA_ID", id);
    q.open();
    return {q.field("PLANILHA_VALORES").asBytes(), q.field("PLANILHA_FORMULAS").asString()};
}

// The master's first page as a tab: every cell that calls a custom function keeps only its
// value, and so does a date, which is the tab's month; other built-in formulas, styles and
// sizes stay.
db::Bytes tabOf(sheet::Workbook& master, const sheet::Engine& engine) {
    sheet::Workbook tab(engine);
    tab.book().setAutoRecalc(false);
    tab.book().copyPageFrom(master.book(), 0);
    const sheet::Page& page = master.book().page(0);
    const auto isDate = [&](int c, int r) {
        return sheet::NumberFormat(master.book().styles().at(page.styleIndex(c, r)).numberFormat).isDateTime();
    };
    for (int c = 0; c <= page.lastUsedColumn(); ++c)
        for (int r = 0; r <= page.lastUsedRow(c); ++r) {
            if (page.isEmpty(c, r)) continue;
            const std::string text = master.cellEditText(0, c, r);
            if (!text.empty() && text.front() == '=' && (formula_store::UsesCustomFunction(engine, text) || isDate(c, r)))
                tab.setCellValue(0, c, r, master.cellValue(0, c, r));
        }
    return sheet::writeXls(tab.book(), engine);
}

struct Tab {
    int month, year, costCentre;
    db::Bytes image;
};

std::vector<Tab> computeResultadoTabs(const std::filesystem::path& path, StoredSpreadsheet& withoutMarker) {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    planilha::registerPlanilhaFunctions(engine, context);
    auto session = db::Session::create();
    session->connect("demo/demo@" + path.string());
    context.useSession(session);

    const StoredSpreadsheet stored = readStored(session, kSpreadsheetResultado);
    sheet::Workbook master(engine);
    sheet::readXls(master.book(), engine, stored.image);
    formula_store::LoadCustomFormulasFromText(master, stored.formulas);
    master.book().setAutoRecalc(false);

    std::string allCodes;
    for (int c : kCostCentres) allCodes += (allCodes.empty() ? "" : ",") + std::to_string(c);
    std::vector<Tab> tabs;
    {
        const db::Session::ReadBatch batch(*session);
        for (int year = kFirstYear; year <= kLastYear; ++year)
            for (int month = 1; month <= 12; ++month) {
                std::vector<int> centres{0};
                centres.insert(centres.end(), std::begin(kCostCentres), std::end(kCostCentres));
                for (int cc : centres) {
                    if (cc == kCostCentreLackingMonth && year == kLastYear && month == 12) continue;
                    context.FilterMonth = std::to_string(month);
                    context.FilterYear = std::to_string(year);
                    context.FilterCostCentres = cc == 0 ? allCodes : std::to_string(cc);
                    master.recalculate();
                    tabs.push_back({month, year, cc, tabOf(master, engine)});
                }
            }
    }

    // The copy without the marker: the marker cell holds a plain text instead.
    sheet::Workbook copy(engine);
    sheet::readXls(copy.book(), engine, stored.image);
    formula_store::LoadCustomFormulasFromText(copy, stored.formulas);
    const sheet::Page& page = copy.book().page(0);
    for (int c = 0; c <= page.lastUsedColumn(); ++c)
        for (int r = 0; r <= page.lastUsedRow(c); ++r)
            if (!page.isEmpty(c, r) && copy.cellEditText(0, c, r).find("FiltroPlanilha") != std::string::npos)
                copy.setCellValue(0, c, r, sheet::Value("sem planilha mestre"));
    withoutMarker.image = sheet::writeXls(copy.book(), engine);
    withoutMarker.formulas = formula_store::SaveCustomFormulasToText(copy);
    return tabs;
}

db::Bytes trezentosTab(const sheet::Engine& engine, int code) {
    sheet::Workbook wb(engine);
    wb.book().setAutoRecalc(false);
    wb.book().addPage("Centro");
    wb.setCellValue(0, 0, 0, sheet::Value("Centro " + std::to_string(code)));
    wb.setCellValue(0, 1, 1, sheet::Value("Realizado"));
    wb.setCellValue(0, 2, 1, sheet::Value("Orçado"));
    wb.setCellValue(0, 3, 1, sheet::Value("Variação"));
    for (int r = 2; r < 40; ++r) {
        wb.setCellValue(0, 0, r, sheet::Value("Conta " + std::to_string(r - 1)));
        wb.setCellValue(0, 1, r, sheet::Value(code * 1.5 + r * 100));
        wb.setCellValue(0, 2, r, sheet::Value(code * 1.4 + r * 90));
        wb.setCellText(0, 3, r, "=B" + std::to_string(r + 1) + "-C" + std::to_string(r + 1));
    }
    return sheet::writeXls(wb.book(), engine);
}

db::SpreadsheetRow trezentosMaster(sheet::Engine& engine) {
    sheet::Workbook wb(engine);
    wb.book().setAutoRecalc(false);
    wb.book().addPage("Resumo");
    wb.setCellValue(0, 0, 0, sheet::Value("Resultado de 300 centros"));
    wb.setCellText(0, 1, 0, "=FiltroPlanilha(\"1\")");
    wb.setCellValue(0, 0, 1, sheet::Value("Centros"));
    wb.setCellText(0, 1, 1, "=FiltroCCusto()");
    wb.setCellText(0, 1, 3, "=FiltroColuna(\"Realizado\";1)");
    wb.setCellText(0, 2, 3, "=FiltroColuna(\"Orçado\";1)");
    wb.setCellValue(0, 3, 3, sheet::Value("Variação"));
    db::SpreadsheetRow row;
    row.id = kSpreadsheetTrezentos;
    row.directoryId = 1;
    row.description = "Resultado de 300 centros de custo";
    row.title = "Resultado 300";
    row.workbook = sheet::writeXls(wb.book(), engine);
    row.formulas = formula_store::SaveCustomFormulasToText(wb);
    return row;
}

}  // namespace

void addTrezentosCentros(db::ContractDatabase& database) {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    planilha::registerPlanilhaFunctions(engine, context);
    database.begin();
    database.addOrgGroup(kGroupTrezentos, "Trezentos centros");
    for (int i = 0; i < kTrezentosCount; ++i) {
        const int code = kTrezentosFirstCode + i;
        database.addCostCentre(code, kTrezentosSector, "Centro " + std::to_string(code));
        database.grantCostCentre("DEMO", code);
        database.addOrgGroupItem(kGroupTrezentos, code);
    }
    const int groups[] = {kGroupTrezentos};
    addDemoSpreadsheet(database, trezentosMaster(engine), groups, kFilters);
    database.addTab({kSpreadsheetTrezentos, 3, 2008, 0, trezentosTab(engine, 0)});
    for (int i = 0; i < kTrezentosCount; ++i)
        database.addTab({kSpreadsheetTrezentos, 3, 2008, kTrezentosFirstCode + i, trezentosTab(engine, kTrezentosFirstCode + i)});
    database.commit();
}

void addFilterTabs(db::ContractDatabase& database, const std::filesystem::path& path, bool large) {
    StoredSpreadsheet withoutMarker;
    const std::vector<Tab> tabs = computeResultadoTabs(path, withoutMarker);
    database.begin();
    database.addSpreadsheetFilter(kSpreadsheetResultado, "=FILTROCOLUNA()");
    db::SpreadsheetRow copy;
    copy.id = kSpreadsheetSemMestre;
    copy.directoryId = 1;
    copy.description = "Resultado gerencial sem planilha mestre";
    copy.title = "Resultado sem Mestre";
    copy.workbook = withoutMarker.image;
    copy.formulas = withoutMarker.formulas;
    const int all[] = {kGroupAll};
    addDemoSpreadsheet(database, copy, all, kFilters);
    for (const Tab& tab : tabs)
        for (std::int64_t id : {kSpreadsheetResultado, kSpreadsheetSemMestre})
            database.addTab({id, tab.month, tab.year, tab.costCentre, tab.image});
    database.commit();
    if (large) addTrezentosCentros(database);
}

}  // namespace pxr::demo

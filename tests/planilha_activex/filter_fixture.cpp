/*
 * Builds once per process a contract database with one user, seven cost centres, four organisation
 * groups and nine spreadsheets whose master and tab workbooks are generated here. buildDatabase is
 * reached only through filterDatabase's static, so filterLogon and every FilterControl share one
 * file, and filterDatabaseCopy gives a test a copy of its own. FilterControl opens a spreadsheet
 * with the date fixed to day 1 of kYear/kMonth, ticks cost centres by short description, triggers
 * Filtrar and waits on the tabLoadFinished spy before a test reads captions, cell text or the
 * recorded filter values.
 */
#include "filter_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

#include "pxr/db/contract_database.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/planilha_activex/type_library.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/spreadsheet_book.h"
#include "scratch_folder.h"

namespace pxr::planilha_activex::test {

namespace {

constexpr int kGroupOne = 91, kGroupTwo = 92, kGroupFive = 93, kGroupHostile = 94;
// Each spreadsheet gets these four filter formulas registered.
const char* const kFilters[] = {"=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()", "=FILTROCOLUNA()"};

db::Bytes bytesOf(std::string_view text) {
    db::Bytes bytes;
    for (char c : text) bytes.push_back(static_cast<std::byte>(c));
    return bytes;
}

// A tab image for one cost-centre code: A1 names the code, B1 holds it and C1 doubles it, so tab
// 10 shows 20 in C1. Row 2 holds the headings "Receita" and "Custos".
db::Bytes tabImage(int code) {
    sheet::Engine engine;
    sheet::Workbook wb(engine);
    wb.book().addPage("Plan1");
    wb.setCellValue(0, 0, 0, sheet::Value("Aba " + std::to_string(code)));
    wb.setCellValue(0, 1, 0, sheet::Value(static_cast<double>(code)));
    wb.setCellText(0, 2, 0, "=B1*2");
    wb.setCellValue(0, 1, 1, sheet::Value("Receita"));
    wb.setCellValue(0, 2, 1, sheet::Value("Custos"));
    return sheet::writeXls(wb.book(), engine);
}

// A master: the marker cell in A1, the chosen codes in B2, headings in row 3 (C3 by
// FILTROCOLUNA, D3 plain), a second page to be dropped and a third kept.
db::SpreadsheetRow master(std::int32_t id, const std::string& marker) {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    // The functions are registered on this engine so the master's FILTRO formulas can be entered
    // and saved by SaveCustomFormulasToText.
    planilha::registerPlanilhaFunctions(engine, context);
    sheet::Workbook wb(engine);
    wb.book().setAutoRecalc(false);
    for (const char* caption : {"Mestre", "Rascunho", "Notas"}) wb.book().addPage(caption);
    // A marker starting with "=" is entered as a formula, anything else as a text value, so "
    // filtroplanilha=sim " stays text.
    if (!marker.empty() && marker.front() == '=')
        wb.setCellText(0, 0, 0, marker);
    else
        wb.setCellValue(0, 0, 0, sheet::Value(marker));
    wb.setCellText(0, 1, 1, "=FILTROCCUSTO()");
    wb.setCellText(0, 2, 2, "=FILTROCOLUNA(\"Receita\";1)");
    wb.setCellValue(0, 3, 2, sheet::Value("Custos"));
    wb.setCellValue(2, 0, 0, sheet::Value("Notas"));
    db::SpreadsheetRow row;
    row.id = id;
    row.directoryId = 1;
    row.title = row.description = "Mestre " + std::to_string(id);
    row.workbook = sheet::writeXls(wb.book(), engine);
    row.formulas = formula_store::SaveCustomFormulasToText(wb);
    return row;
}

void addSpreadsheet(db::ContractDatabase& database, db::SpreadsheetRow row, int group, std::initializer_list<int> tabs,
                    const std::function<db::Bytes(int)>& image = tabImage) {
    const std::int64_t id = row.id;
    database.addSpreadsheet(row);
    database.linkOrgGroup(group, id);
    for (const char* f : kFilters) database.addSpreadsheetFilter(id, f);
    for (int code : tabs) database.addTab({id, kMonth, kYear, code, image(code)});
}

db::SpreadsheetRow plain(std::int32_t id) { return master(id, "sem marcador"); }

std::filesystem::path buildDatabase() {
    // The static folder lives until the process ends, so the database file stays valid for every
    // test.
    static const pxr::test::ScratchFolder dir("pxr-filter-test");
    const auto path = dir / "filter.db";
    db::ContractDatabase database = db::ContractDatabase::create(path);
    // All rows go in inside one begin/commit pair.
    database.begin();
    database.addUser("DEMO", "demo", db::HashCost::Fast);
    database.addBusinessUnit(1, "Matriz");
    database.addDepartment(1, 1, "Geral");
    database.addSector(1, 1, "Geral");
    // Codes 70 and 80 carry names with quotes, semicolons and SQL words, grouped under
    // kGroupHostile.
    const std::pair<int, const char*> centres[] = {
        {10, "A"}, {20, "B"}, {30, "C"}, {40, "D"}, {50, "E"},
        {70, "O'Brien\"; drop table planilha; --"}, {80, "select * from x; delete"}};
    for (const auto& [code, name] : centres) {
        database.addCostCentre(code, 1, name);
        database.grantCostCentre("DEMO", code);
    }
    database.addOrgGroup(kGroupOne, "Um");
    database.addOrgGroup(kGroupTwo, "Dois");
    database.addOrgGroup(kGroupFive, "Cinco");
    database.addOrgGroup(kGroupHostile, "Hostis");
    database.addOrgGroupItem(kGroupOne, 10);
    for (int c : {10, 20}) database.addOrgGroupItem(kGroupTwo, c);
    for (int c : {10, 20, 30, 40, 50}) database.addOrgGroupItem(kGroupFive, c);
    for (int c : {70, 80}) database.addOrgGroupItem(kGroupHostile, c);

    addSpreadsheet(database, plain(kOne), kGroupOne, {0, 10});
    addSpreadsheet(database, plain(kTwo), kGroupTwo, {0, 10, 20});
    addSpreadsheet(database, master(kMasterYes, "=FILTROPLANILHA(\"1\")"), kGroupFive, {0, 10, 20, 30, 40, 50});
    addSpreadsheet(database, master(kMasterNo, "=FILTROPLANILHA(\"0\")"), kGroupFive, {0, 10, 20, 30, 40, 50});
    addSpreadsheet(database, master(kMasterText, " filtroplanilha=sim "), kGroupFive, {0, 10, 20, 30, 40, 50});
    // kMissing has no tab for code 20, although code 20 belongs to kGroupFive.
    addSpreadsheet(database, plain(kMissing), kGroupFive, {0, 10, 30, 40, 50});
    addSpreadsheet(database, plain(kCorrupt), kGroupFive, {0, 10, 20, 30, 40, 50},
                   [](int code) { return code == 20 ? bytesOf("isto não é uma planilha") : tabImage(code); });
    // This spreadsheet's master workbook bytes are not a spreadsheet at all.
    db::SpreadsheetRow broken = plain(kCorruptMaster);
    broken.workbook = bytesOf("nada");
    addSpreadsheet(database, broken, kGroupFive, {0, 10, 20, 30, 40, 50});
    addSpreadsheet(database, plain(kHostile), kGroupHostile, {0, 70, 80});
    database.commit();
    return path;
}

const std::filesystem::path& filterDatabase() {
    // The static is built on first use only, and C++ makes that first build happen once even with
    // concurrent callers.
    static const std::filesystem::path path = buildDatabase();
    return path;
}

}  // namespace

std::string filterLogon() { return logonFor(filterDatabase(), "demo", "demo"); }

std::filesystem::path filterDatabaseCopy(const std::string& name) {
    const auto copy = filterDatabase().parent_path() / (name + ".db");
    // overwrite_existing lets a name be reused, replacing an earlier copy with the pristine
    // database.
    std::filesystem::copy_file(filterDatabase(), copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// The date function fixes today to day 1 of kYear/kMonth, the period the tabs were stored under.
// The spy is a member, so it exists before connect and open run in the body.
FilterControl::FilterControl(std::int32_t id, const std::string& logonText)
    : ControlUnderTest([] { return QDate(kYear, kMonth, 1); }),
      finished(control->planilha(), &TPXR_Planilha::tabLoadFinished) {
    connect(logonText);
    open(id);
}

// Every item is set explicitly, so items not listed are unchecked. Codes are matched by exact
// short description.
void FilterControl::choose(std::initializer_list<const char*> codes) {
    ui::CheckComboBox& list = *form().cxCheckComboBoxCCusto;
    for (int i = 0; i < list.count(); ++i) {
        bool on = false;
        for (const char* c : codes) on = on || list.shortDescription(i) == QString::fromUtf8(c);
        list.setState(i, on ? ui::CheckComboBox::State::Checked : ui::CheckComboBox::State::Unchecked);
    }
}

void FilterControl::filtrarNoWait() { form().actFiltrar->trigger(); }

// The count is taken first, so only a signal arriving after this call counts. Each wait may take
// up to 20 s, and the result of the second wait, for the options button, is what is returned.
bool FilterControl::waitForLoad() {
    const qsizetype before = finished.count();
    if (!QTest::qWaitFor([&] { return finished.count() > before || !form().isLoadingTabs(); }, 20000)) return false;
    return QTest::qWaitFor([&] { return form().ToolButtonOpcoesAction->isVisible(); }, 20000);
}

// Waits only when triggering started a tab load; the result of waitForLoad is not checked.
void FilterControl::filtrar() {
    filtrarNoWait();
    if (form().isLoadingTabs()) waitForLoad();
}

std::vector<std::string> FilterControl::captions() {
    std::vector<std::string> out;
    const sheet::Book& book = form().cxSpreadSheetBook->book();
    for (int i = 0; i < book.pageCount(); ++i) out.push_back(book.page(i).caption());
    return out;
}

std::string FilterControl::text(int page, int col, int row) {
    return form().cxSpreadSheetBook->workbook().cellDisplayText(page, col, row);
}

std::string FilterControl::recordedFilter(const std::string& filtro) {
    // Reads the value stored for one filter name. The name is bound as a variable, not joined into
    // the text, and an empty string comes back when no row exists.
    const std::string sql = "select valor from planilha_filtro_temp where filtro = :filtro";
    db::StatementDef def{db::Control::Planilha, "Conferencia", db::StatementKind::Query, sql, sql, {"FILTRO"}, {}};
    db::Query q(def, deliverable.context.Session);
    q.setVariable("FILTRO", filtro);
    q.open();
    return q.eof() ? std::string{} : q.field("VALOR").asString();
}

}  // namespace pxr::planilha_activex::test

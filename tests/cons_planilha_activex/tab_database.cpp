#include "tab_database.h"

#include "demo_data.h"
#include "pxr/sheet/calc/engine.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr::cons_planilha_activex::test {
namespace {

// A tab workbook whose first sheet is captioned `caption`:
//   A1 `value` under "#,##0.00"    B1 =Desconhecida(A1) stored with the result 7
//   A3:B3 merged, "Mescla"         column A 30 characters wide, column D hidden, row 2 30 points high
// and, when asked, a second sheet "Segunda".
db::Bytes tab(const std::string& caption, double value, bool secondSheet = false) {
    sheet::Engine engine;
    sheet::Workbook wb(engine);
    sheet::Book& book = wb.book();
    book.setAutoRecalc(false);
    book.addPage(caption);
    sheet::Page& page = book.page(0);
    sheet::Style money;
    money.numberFormat = "#,##0.00";
    page.setValue(0, 0, sheet::Value(value), book.styles().intern(money));
    wb.setCellText(0, 1, 0, "=Desconhecida(A1)");
    page.setFormulaResult(1, 0, sheet::Value(7.0));
    wb.setCellValue(0, 0, 2, sheet::Value(std::string("Mescla")));
    page.merge(sheet::CellRect{0, 2, 1, 2});
    page.setColumnWidth(0, 30 * 256);
    page.setColumnHidden(3, true);
    page.setRowHeight(1, 30 * 20);
    if (secondSheet) {
        book.addPage("Segunda");
        wb.setCellValue(1, 0, 0, sheet::Value(std::string("outra")));
    }
    return sheet::writeXls(book, engine);
}

db::SpreadsheetRow spreadsheet(std::int64_t id) {
    db::SpreadsheetRow row;
    row.id = id;
    row.directoryId = 1;
    row.description = "Formação";
    row.title = "Formação " + std::to_string(id);
    return row;
}

}  // namespace

const std::filesystem::path& tabDatabasePath() {
    static const pxr::test::ScratchFolder scratch("pxr-cons-planilha-test");
    static const std::filesystem::path path = [] {
        const auto p = scratch / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        database.begin();
        const int all[] = {demo::kGroupAll};
        for (std::int64_t id : {kFormacao, kComDefeito}) demo::addDemoSpreadsheet(database, spreadsheet(id), all, {});
        const db::TabRow tabs[] = {
            {kFormacao, 0, 2008, 201, tab("Vendas", 201)},
            {kFormacao, 0, 2008, 101, tab("Centro", 101)},
            {kFormacao, 0, 2008, 103, tab("Centro", 103)},
            {kFormacao, 0, 2008, 102, tab("Dois", 102, true)},
            {kFormacao, 0, 2007, 101, tab("Antigo", 1)},
            {kComDefeito, 0, 2008, 101, tab("Um", 1)},
            {kComDefeito, 0, 2008, 102, db::Bytes(64, std::byte{0x41})},
            {kComDefeito, 0, 2008, 103, tab("Tres", 3)},
        };
        for (const db::TabRow& row : tabs) database.addTab(row);
        database.commit();
        return p;
    }();
    return path;
}

std::string demoLogon() { return pxr::test::logonFor(tabDatabasePath(), "demo", "demo"); }

}  // namespace pxr::cons_planilha_activex::test

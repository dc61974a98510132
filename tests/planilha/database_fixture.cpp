#include "database_fixture.h"

#include "consulta_spreadsheets.h"
#include "demo_data.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha/consulta_functions.h"
#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr::planilha::test {
namespace {

// "Detalhe": a cost-centre figure with its four inputs in row 1, a stale built-in sum, a
// text holding ";" and "=", figures under number formats, and calls of functions this
// control lacks.
//   A1 103   B1 "5.1.01"   C1 3   D1 2008   E1 =RealizadoCcusto(B1;C1;D1;A1)  #,##0.00
//   E2 =SOMA(A1;1)  stored with the stale result 1
//   F1 "x;y=z"      F2 =Area(F1;2) (#VALOR!)   F3 "Area(IV1;IW1)" names a cell outside the sheet
//   G1 =Area(0,125;1)  0.0%    G2 =Area(1234,5;1)  #,##0.00    G3 =Concat("a";"b")
db::SpreadsheetRow detalhe() {
    sheet::Engine engine;
    ConsultaContext context;
    registerConsultaFunctions(engine, context);
    sheet::Workbook wb(engine);
    wb.book().setAutoRecalc(false);
    wb.book().addPage("Detalhe");
    const auto put = [&](const char* cell, std::string_view text, std::string_view format = {}) {
        int c = 0, r = 0;
        sheet::parseCellName(cell, c, r);
        wb.setCellText(0, c, r, text);
        if (!format.empty()) {
            sheet::Style style;
            style.numberFormat = std::string(format);
            wb.book().page(0).setStyle(c, r, wb.book().styles().intern(style));
        }
    };
    put("A1", "103");
    wb.setCellValue(0, 1, 0, sheet::Value(std::string("5.1.01")));
    put("C1", "3");
    put("D1", "2008");
    put("E1", "=RealizadoCcusto(B1;C1;D1;A1)", "#,##0.00");
    put("E2", "=SOMA(A1;1)");
    wb.book().page(0).setFormulaResult(4, 1, sheet::Value(1.0));
    wb.setCellValue(0, 5, 0, sheet::Value(std::string("x;y=z")));
    put("F2", "=Area(F1;2)");
    wb.setCellValue(0, 5, 2, sheet::Value(std::string("Area(IV1;IW1)")));
    put("G1", "=Area(0,125;1)", "0.0%");
    put("G2", "=Area(1234,5;1)", "#,##0.00");
    put("G3", "=Concat(\"a\";\"b\")");
    db::SpreadsheetRow row;
    row.id = kDetalhe;
    row.directoryId = 1;
    row.description = "Planilha de teste";
    row.title = kTitleDetalhe;
    row.workbook = sheet::writeXls(wb.book(), engine);
    row.formulas = formula_store::SaveCustomFormulasToText(wb);
    return row;
}

}  // namespace

const std::filesystem::path& demoDatabasePath() {
    static const pxr::test::ScratchFolder scratch("pxr-consulta-test");
    static const std::filesystem::path path = [] {
        const auto p = scratch / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        demo::addConsultaSpreadsheets(database);
        database.begin();
        database.addUser("SEMCENTROS", "semcentros", db::HashCost::Fast);
        pxr::test::addServerUser("SEMCENTROS", "semcentros");
        const int all[] = {demo::kGroupAll};
        db::SpreadsheetRow good = detalhe();
        demo::addDemoSpreadsheet(database, good, all, {});
        db::SpreadsheetRow corrupt = good;
        corrupt.id = kCorruptImage;
        corrupt.workbook = db::Bytes(64, std::byte{0x41});
        demo::addDemoSpreadsheet(database, corrupt, all, {});
        db::SpreadsheetRow broken = good;
        broken.id = kBrokenFormulas;
        broken.formulas = "[Custom Function0]\r\nLine 0=x, y, z =Area(1;2)\r\n\r\n";
        demo::addDemoSpreadsheet(database, broken, all, {});
        database.commit();
        return p;
    }();
    return path;
}

std::string demoLogon(const std::string& user) { return pxr::test::logonFor(demoDatabasePath(), user, user); }

}  // namespace pxr::planilha::test

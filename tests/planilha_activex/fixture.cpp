#include "fixture.h"

#include <QCoreApplication>
#include <QDir>

#include "demo_data.h"
#include "demo_spreadsheets.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/planilha_activex/type_library.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr::planilha_activex::test {

namespace {

db::SpreadsheetRow spreadsheet(std::int64_t id, std::string title, db::Bytes image, std::string formulas) {
    db::SpreadsheetRow row;
    row.id = id;
    row.directoryId = 1;
    row.description = title;
    row.title = std::move(title);
    row.workbook = std::move(image);
    row.formulas = std::move(formulas);
    return row;
}

// An income statement for one cost centre and month on its first page, and two more pages.
db::SpreadsheetRow dre() {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    planilha::registerPlanilhaFunctions(engine, context);
    sheet::Workbook wb(engine);
    wb.book().setAutoRecalc(false);
    for (const char* caption : {"DRE", "Notas", "Resumo"}) wb.book().addPage(caption);
    wb.setCellValue(0, 0, 0, sheet::Value("Demonstração de resultado"));
    const struct {
        const char* label;
        const char* account;
    } lines[] = {{"Receita", "3.1"}, {"Custos", "5.1"}, {"Despesas", "5.2"}};
    for (int i = 0; i < 3; ++i) {
        const int row = kDreRevenueRow + i;
        wb.setCellValue(0, 0, row, sheet::Value(lines[i].label));
        wb.setCellValue(0, 2, row, sheet::Value(lines[i].account));
        wb.setCellText(0, 1, row, "=RealizadoCcusto(C" + std::to_string(row + 1) + ";3;2008;103)");
    }
    wb.setCellValue(0, 0, 5, sheet::Value("Resultado"));
    wb.setCellText(0, 1, 5, "=B3-B4-B5");
    wb.setCellValue(1, 0, 0, sheet::Value("Notas explicativas"));
    wb.setCellValue(2, 0, 0, sheet::Value("Resumo"));
    return spreadsheet(kDre, "DRE Teste", sheet::writeXls(wb.book(), engine), formula_store::SaveCustomFormulasToText(wb));
}

db::Bytes emptyWorkbook() {
    sheet::Engine engine;
    sheet::Workbook wb(engine);
    wb.book().addPage("Plan1");
    return sheet::writeXls(wb.book(), engine);
}

void addTestSpreadsheets(db::ContractDatabase& database) {
    const int all[] = {demo::kGroupAll};
    const auto add = [&](const db::SpreadsheetRow& row, std::vector<std::string_view> filters) {
        demo::addDemoSpreadsheet(database, row, all, filters);
    };
    add(dre(), {});
    add(spreadsheet(kOnlyYear, "Só Ano", emptyWorkbook(), ""), {"=FILTROANO()"});
    add(spreadsheet(kLowerCaseYear, "Ano Minúsculo", emptyWorkbook(), ""), {"=filtroano()"});
    const std::string columns =
        "[Custom Function0]\r\nLine 0=0, 1, 0 =FiltroColuna(\"Receita Bruta\";1)\r\n\r\n"
        "[Custom Function1]\r\nLine 0=0, 2, 0 =FILTROCOLUNA(\"Custos\";0)\r\n\r\n"
        "[Custom Function2]\r\nLine 0=0, 3, 0 =filtrocoluna(\"Receita\";1)\r\n\r\n"
        "[Custom Function3]\r\nLine 0=0, 4, 0 =FiltroColuna(\"Margem\";1)\r\n\r\n"
        "[Custom Function4]\r\nLine 0=0, 5, 0 =FiltroColuna(\"Margem\";1)\r\n";
    add(spreadsheet(kColumns, "Colunas", emptyWorkbook(), columns), {"=FILTROCOLUNA()", "=FILTROCCUSTO()"});
    const std::string garbage = "isto não é uma planilha";
    db::Bytes broken;
    for (char c : garbage) broken.push_back(static_cast<std::byte>(c));
    add(spreadsheet(kBroken, "Quebrada", broken, ""), {});
}

}  // namespace

const std::filesystem::path& testDatabasePath() {
    static const pxr::test::ScratchFolder scratch("pxr-planilha-activex-test");
    static const std::filesystem::path path = [] {
        const auto p = scratch / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        demo::addDemoSpreadsheets(database);
        database.begin();
        addTestSpreadsheets(database);
        database.commit();
        return p;
    }();
    return path;
}

std::string logon(const std::string& password) { return logonFor(testDatabasePath(), "demo", password); }

double sqlNumber(const std::string& text) {
    auto session = db::Session::create();
    session->connect(logon());
    db::StatementDef def{db::Control::Planilha, "Conferencia", db::StatementKind::Query, text, text, {}, {}};
    db::Query q(def, session);
    q.open();
    return q.field("V").asDouble();
}

com::HResult RecordingSink::invoke(com::DispId id, std::span<com::Variant> args) {
    calls.push_back(id);
    if (!args.empty() && keyReplacement >= 0) *args[0].toI2Ref() = keyReplacement;
    if (onEvent) onEvent(id);
    return com::S_OK;
}

ControlUnderTest::ControlUnderTest(TPXR_Planilha::Clock today)
    : control(std::make_unique<PlanilhaControl>(deliverable, nullptr, std::move(today))) {
    form().setDialogs(&dialogs);
}

com::HResult ControlUnderTest::connect(const std::string& text) {
    return dispatch().put(dispid::p_string_conexao, com::Variant::bstr(com::toWide(text)));
}

com::HResult ControlUnderTest::open(std::int32_t id) { return dispatch().put(dispid::p_planilha_id, com::Variant::i4(id)); }

std::string saveScreenshot(QWidget& widget, const std::string& name) {
    QCoreApplication::processEvents();  // pending layouts first, as a person would see them
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    const std::string path = std::string(SCREENSHOT_DIR) + "/" + name + ".png";
    widget.grab().save(QString::fromStdString(path));
    return path;
}

}  // namespace pxr::planilha_activex::test

#include "planilha_fixture.h"

#include "demo_data.h"
#include "demo_spreadsheets.h"
#include "pxr/db/statement.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr::sheet {
void PrintTo(const Value& v, std::ostream* os) {
    switch (v.kind()) {
        case ValueKind::Empty: *os << "(empty)"; break;
        case ValueKind::Number: *os << v.number(); break;
        case ValueKind::Text: *os << '"' << v.text() << '"'; break;
        case ValueKind::Boolean: *os << (v.boolean() ? "VERDADEIRO" : "FALSO"); break;
        case ValueKind::Error: *os << errorText(v.error()); break;
    }
}
}  // namespace pxr::sheet

namespace pxr::planilha::test {

const std::filesystem::path& demoDatabasePath() {
    static const pxr::test::ScratchFolder scratch("pxr-planilha-test");
    static const std::filesystem::path path = [] {
        const auto p = scratch / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        demo::addDemoSpreadsheets(database);
        return p;
    }();
    return path;
}

std::string demoLogon() { return pxr::test::logonFor(demoDatabasePath(), "demo", "demo"); }

Deliverable::Deliverable() {
    registerPlanilhaFunctions(engine, context);
    auto session = db::Session::create();
    session->connect(demoLogon());
    context.useSession(session);
    context.FilterMonth = "3";
    context.FilterYear = "2008";
    context.FilterCostCentres = "103,202";
    context.FilterCostCentreCount = 2;
}

std::unique_ptr<sheet::Workbook> Deliverable::openSpreadsheet(std::int64_t id) {
    db::Query query(db::Control::Planilha, "OracleDataSetPlanilha", context.Session);
    query.setVariable("PLANILHA_ID", id);
    query.open();
    auto wb = std::make_unique<sheet::Workbook>(engine);
    wb->book().setAutoRecalc(false);
    sheet::readXls(wb->book(), engine, query.field("PLANILHA_VALORES").asBytes());
    formula_store::LoadCustomFormulasFromText(*wb, query.field("PLANILHA_FORMULAS").asString());
    return wb;
}

}  // namespace pxr::planilha::test

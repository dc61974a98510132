// The main control's custom functions recalculate the stored demo spreadsheets on the
// database server to the same figures as on the contract file built from the same data.
// Runs on the throwaway server (label postgres), whose database "pxr" holds the demo data.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "demo_data.h"
#include "demo_spreadsheets.h"
#include "pxr/db/statement.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr {
namespace {

struct Opened {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    std::unique_ptr<sheet::Workbook> workbook;

    Opened(const std::string& logon, std::int64_t id)
    {
        planilha::registerPlanilhaFunctions(engine, context);
        auto session = db::Session::create();
        session->connect(logon);
        context.useSession(session);
        context.FilterMonth = "3";
        context.FilterYear = "2008";
        context.FilterCostCentres = "101,102,201";
        context.FilterCostCentreCount = 3;
        db::Query query(db::Control::Planilha, "OracleDataSetPlanilha", session);
        query.setVariable("PLANILHA_ID", id);
        query.open();
        workbook = std::make_unique<sheet::Workbook>(engine);
        workbook->book().setAutoRecalc(false);
        sheet::readXls(workbook->book(), engine, query.field("PLANILHA_VALORES").asBytes());
        formula_store::LoadCustomFormulasFromText(*workbook, query.field("PLANILHA_FORMULAS").asString());
        workbook->recalculate();
    }

    std::string shown(int page, int col, int row) { return workbook->cellDisplayText(page, col, row); }
};

TEST(RecalculationOnServer, DemoSpreadsheetsGiveTheFiguresOfTheContractFile)
{
    if (std::getenv("PXR_PG_DIR") == nullptr)
        GTEST_SKIP() << "runs on the throwaway PostgreSQL server (label postgres)";
    const pxr::test::ScratchFolder scratch("pxr-recalc");
    const auto file = scratch / "demo.db";
    {
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        auto database = demo::buildDemoDatabase(file, options);
        demo::addDemoSpreadsheets(database);
    }
    for (const std::int64_t id : {demo::kSpreadsheetResultado, demo::kSpreadsheetIndicadores}) {
        SCOPED_TRACE(id);
        Opened onFile("demo/demo@" + file.string(), id);
        Opened onServer("demo/demo@pxr", id);
        int figures = 0;
        for (int col = 0; col < 30; ++col) {
            for (int row = 0; row < 120; ++row) {
                const std::string expected = onFile.shown(0, col, row);
                EXPECT_EQ(onServer.shown(0, col, row), expected) << "column " << col << " row " << row;
                figures += !expected.empty();
            }
        }
        EXPECT_GT(figures, 3) << "the spreadsheet shows figures";
    }
}

} // namespace
} // namespace pxr

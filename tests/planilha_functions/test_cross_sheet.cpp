#include <gtest/gtest.h>

#include "demo_spreadsheets.h"
#include "planilha_fixture.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/formula_store/errors.h"
#include "pxr/sheet/model/number_text.h"

namespace pxr::planilha {
namespace {

using sheet::Value;

class CrossSheet : public ::testing::Test {
protected:
    CrossSheet() : wb(d.engine) {
        wb.book().addPage();
        wb.book().setAutoRecalc(false);
    }
    Value eval(const std::string& formula) {
        wb.setCellText(0, 0, 0, formula);
        wb.recalculate();
        return wb.cellValue(0, 0, 0);
    }
    static Value target(int cc, int year) {
        return Value(sheet::numberToText(demo::indicatorTarget(cc, year), sheet::Locale::ptBR()));
    }
    test::Deliverable d;
    sheet::Workbook wb;
};

TEST_F(CrossSheet, ReadsTheCellOfTheYearAndCostCentreTab) {
    struct Case {
        const char* formula;
        Value expected;
    };
    const Case cases[] = {
        {"=Planilha(\"Indicadores\";\"B12\";2008;103)", target(103, 2008)},
        {"=Planilha(\"Indicadores\";\"B12\";\"2007\";\"303\")", target(303, 2007)},
        {"=Planilha(\"INDICADORES\";\"b12\";2008;0)", target(0, 2008)},
        {"=Planilha(\"Indicadores\";\"AB3\";2008;202)", Value(demo::indicatorLabel(202, 2008))},
        {"=Planilha(\"Indicadores\";\"A12\";2008;202)", Value("Meta de resultado")},
        {"=Planilha(\"Indicadores\";\"C5\";2008;202)", Value("0")},      // empty cell
        {"=Planilha(\"Indicadores\";\"IV65536\";2008;202)", Value("0")},  // far outside the used area
        {"=Planilha(\"Indicadores\";\"B0\";2008;202)", Value("0")},       // outside the page
        {"=Planilha(\"Indicadores\";\"B12\";2008;999)", Value("0")},      // no such cost centre
        {"=Planilha(\"Indicadores\";\"B12\";2030;103)", Value("0")},      // no such year
        {"=Planilha(\"Nenhuma\";\"B12\";2008;103)", Value("0")},          // no such title
        {"=Planilha(\"Resultado Gerencial\";\"B12\";2008;103)", Value("0")},  // no tabs
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.formula), c.expected) << c.formula;
}

TEST_F(CrossSheet, EveryCallReadsTheDatabaseAgain) {
    EXPECT_EQ(eval("=Planilha(\"Nenhuma\";\"B12\";2008;103)"), Value("0"));
    EXPECT_EQ(eval("=Planilha(\"Indicadores\";\"B12\";2008;103)"), target(103, 2008));
    EXPECT_EQ(eval("=Planilha(\"Indicadores\";\"B12\";2008;104)"), target(104, 2008));
    EXPECT_FALSE(d.context.OracleDataSetPlanilhaAba.isOpen());
    // The figure is a text that converts where a number is needed.
    EXPECT_EQ(eval("=Planilha(\"Indicadores\";\"B12\";2008;103)*2"),
              Value(2 * demo::indicatorTarget(103, 2008)));
}

TEST_F(CrossSheet, MissingLeadingArgumentsAreEmpty) {
    EXPECT_EQ(eval("=Planilha(\"Indicadores\";\"B12\";2008;103)"), target(103, 2008));
    // Without its title the call finds no spreadsheet, rather than the title of the call before.
    EXPECT_EQ(eval("=Planilha(\"B12\";2008;103)"), Value("0"));
    EXPECT_EQ(d.context.Slots.SlotTitulo, "");
    // An extra leading argument is ignored.
    EXPECT_EQ(eval("=Planilha(\"x\";\"Indicadores\";\"B12\";2008;103)"), target(103, 2008));
}

TEST_F(CrossSheet, FailuresReachTheRecalculation) {
    wb.setCellText(0, 0, 0, "=Planilha(\"Indicadores\";\"B\";2008;103)");
    try {
        wb.recalculate();
        ADD_FAILURE() << "no failure";
    } catch (const formula_store::IntegerConversionError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
    EXPECT_FALSE(d.context.OracleDataSetPlanilhaAba.isOpen());
    EXPECT_EQ(wb.cellDisplayText(0, 0, 0), "0");
}

TEST(CrossSheetTitles, TwoSpreadsheetsWithOneTitleFail) {
    const auto copy = test::demoDatabasePath().parent_path() / "titles.db";
    std::filesystem::copy_file(test::demoDatabasePath(), copy, std::filesystem::copy_options::overwrite_existing);
    {
        auto database = db::ContractDatabase::open(copy);
        database.addSpreadsheet({900, 1, "Cópia", "INDICADORES", {}, ""});
    }
    test::Deliverable d;
    auto session = db::Session::create();
    session->connect(pxr::test::logonFor(copy, "demo", "demo"));
    d.context.useSession(session);
    sheet::Workbook wb(d.engine);
    wb.book().addPage();
    wb.book().setAutoRecalc(false);
    wb.setCellText(0, 0, 0, "=Planilha(\"Indicadores\";\"B12\";2008;103)");
    EXPECT_THROW(wb.recalculate(), db::Error);
}

TEST(CrossSheetTitles, WorkbookThatCannotBeReadFails) {
    const auto copy = test::demoDatabasePath().parent_path() / "broken.db";
    std::filesystem::copy_file(test::demoDatabasePath(), copy, std::filesystem::copy_options::overwrite_existing);
    {
        auto database = db::ContractDatabase::open(copy);
        database.addSpreadsheet({901, 1, "Quebrada", "Quebrada", {}, ""});
        database.addTab({901, 0, 2008, 103, db::Bytes(100, std::byte{0x41})});
    }
    test::Deliverable d;
    auto session = db::Session::create();
    session->connect(pxr::test::logonFor(copy, "demo", "demo"));
    d.context.useSession(session);
    sheet::Workbook wb(d.engine);
    wb.book().addPage();
    wb.book().setAutoRecalc(false);
    wb.setCellText(0, 0, 0, "=Planilha(\"Quebrada\";\"B12\";2008;103)");
    EXPECT_THROW(wb.recalculate(), sheet::SheetError);
}

}  // namespace
}  // namespace pxr::planilha

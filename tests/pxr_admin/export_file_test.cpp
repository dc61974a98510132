// The exported workbook read by programs other than the controls: pxr-sheet dump and
// LibreOffice (headless; slow, labelled apart).
#include <gtest/gtest.h>

#include "../xls_interop/external_tools.h"
#include "fixture.h"
#include "pxr/sheet/formula/formula_text.h"

namespace pxr::admin::test {

namespace {

using nlohmann::json;

const json& cellOf(const json& sheet, int col, int row) {
    for (const json& c : sheet["cells"])
        if (c["col"] == col && c["row"] == row) return c;
    static const json none;
    ADD_FAILURE() << "no cell at column " << col << ", row " << row;
    return none;
}

// Spreadsheet 101 for March 2008 as export writes it, the consolidated tab the demo stored
// for the same month (the same figures) and what show says of its custom formulas.
struct Exported {
    std::filesystem::path file;
    std::filesystem::path tab;
    json customFormulas;
};
const Exported& exported() {
    static const Exported e = [] {
        const auto database = databaseCopy("export-file");
        Exported out{scratch() / "exportado.xls", scratch() / "consolidada.xls", {}};
        admin(database, {"export", "101", out.file.string(), "--month", "3", "--year", "2008"});
        admin(database, {"export", "101", out.tab.string(), "--tab", "3", "2008", "0"});
        out.customFormulas = admin(database, {"show", "101"})["custom_formulas"];
        return out;
    }();
    return e;
}

}  // namespace

TEST(AdminExportFile, PxrSheetDumpReadsTheCustomFormulasWithTheFiguresComputedForTheMonth) {
    const json workbook = interop::dumpWorkbook(exported().file);
    const json tab = interop::dumpWorkbook(exported().tab);
    ASSERT_GT(exported().customFormulas.size(), 50u);
    int nonZero = 0;
    for (const json& f : exported().customFormulas) {
        SCOPED_TRACE(f["formula"].get<std::string>());
        ASSERT_EQ(f["page"], 0);
        int col = 0, row = 0;
        ASSERT_TRUE(sheet::parseCellName(f["cell"].get<std::string>(), col, row));
        const json& cell = cellOf(workbook["sheets"][0], col, row);
        EXPECT_EQ(cell["formula"], f["formula"]);
        // The cached value is the figure the consolidated tab holds for the month.
        EXPECT_EQ(cell["display"], cellOf(tab["sheets"][0], col, row)["display"]);
        nonZero += cell["display"] != "0" && cell["display"] != "";
    }
    EXPECT_GT(nonZero, 20);
}

// LibreOffice keeps each custom formula as the add-in call it is (with its own separators
// and built-in names); it cannot compute it, so it shows its own error instead of the
// cached figure.
TEST(AdminExportFile, KeepsTheCustomFormulasInLibreOffice) {
    if (const std::string missing = interop::missingLibreOffice(); !missing.empty()) GTEST_SKIP() << missing;
    interop::TempDir out;
    interop::libreOfficeToCsv({exported().file}, out.path(), interop::CsvCells::Formulas);
    const auto rows = interop::readCsv(out.path() / "exportado-Resultado.csv");
    for (const json& f : exported().customFormulas) {
        const std::string formula = f["formula"].get<std::string>();
        SCOPED_TRACE(formula);
        int col = 0, row = 0;
        ASSERT_TRUE(sheet::parseCellName(f["cell"].get<std::string>(), col, row));
        ASSERT_LT(static_cast<std::size_t>(row), rows.size());
        ASSERT_LT(static_cast<std::size_t>(col), rows[row].size());
        const std::string call = formula.substr(0, formula.find('(') + 1);  // "=RealizadoCcusto("
        EXPECT_EQ(rows[row][col].substr(0, call.size()), call);
    }
}

}  // namespace pxr::admin::test

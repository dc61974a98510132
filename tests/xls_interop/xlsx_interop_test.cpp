// .xlsx workbooks we write, judged by openpyxl and LibreOffice: a book with each kind of
// value, style and layout; the copies `pxr-sheet convert` makes of the fixtures; books the
// format cannot hold.

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "external_tools.h"
#include "pxr/sheet/xlsx/xlsx.h"

namespace pxr::interop {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using sheet::Value;

// Opens the file in binary mode so the bytes land unchanged. A fatal assertion inside a void
// helper ends only this helper, so the calling test still goes on after a failed write.
void writeBytes(const fs::path& path, const std::vector<std::byte>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// Runs the openpyxl dump script on the file and parses its standard output as JSON. On a nonzero
// exit it records a nonfatal failure with the script's error text and returns an empty object, so
// the test still has a value to inspect.
json openpyxlRead(const fs::path& file) {
    const RunResult r = run("/usr/bin/python3 " + quoted(std::string(PXR_INTEROP_SCRIPTS) + "/openpyxl_dump.py") + " " +
                            quoted(file.string()));
    EXPECT_EQ(r.exitCode, 0) << "openpyxl on " << file << ": " << r.err;
    return r.exitCode == 0 ? json::parse(r.out) : json::object();
}

// An empty result means python3 could import openpyxl. Otherwise the reason is returned, and each
// caller passes it to GTEST_SKIP.
std::string missingOpenpyxl() {
    return run("/usr/bin/python3 -c 'import openpyxl'", 30).exitCode == 0 ? "" : "python3-openpyxl is not installed";
}

// Searches the dump's "sheets" array in order. It returns a pointer into the book, so the book
// must outlive it, or nullptr when no sheet has that name.
const json* findSheet(const json& book, const std::string& name) {
    for (const auto& sheet : book["sheets"])
        if (sheet["name"] == name) return &sheet;
    return nullptr;
}

// Keys are (column, row), column first, matching the argument order of setValue. If two cells
// share a position, the later one replaces the earlier.
std::map<std::pair<int, int>, json> cellsOf(const json& sheet) {
    std::map<std::pair<int, int>, json> cells;
    for (const auto& cell : sheet["cells"]) cells[{cell["col"].get<int>(), cell["row"].get<int>()}] = cell;
    return cells;
}

// An absent cell yields a shared null json rather than throwing. Its fields then compare as null
// in the expectations, which is how a missing cell shows up as a failed comparison.
const json& at(const std::map<std::pair<int, int>, json>& cells, int col, int row) {
    static const json none;
    const auto it = cells.find({col, row});
    return it == cells.end() ? none : it->second;
}

// A book with each kind of value under its own style on "Valores & Estilos", and a second
// page with the grid off, active, holding a selection.
struct StyledBook : ::testing::Test {
    // Built afresh for each test by SetUp; written() serializes it.
    sheet::Book book;
    // Holds estilos.xlsx and the LibreOffice CSVs for this test.
    TempDir dir;

    // Starts from a default Style, applies the lambda's changes, and interns the result in the
    // book's style table. The returned index is what setValue takes as the cell's style.
    std::uint16_t style(const std::function<void(sheet::Style&)>& change) {
        sheet::Style s;
        change(s);
        return book.styles().intern(s);
    }

    // setValue takes (column, row), so the first column holds one value of each kind in rows 0 to
    // 7. The tests read them back at the same coordinates.
    void SetUp() override {
        sheet::Page& page = book.page(book.addPage("Valores & Estilos"));
        page.setValue(0, 0, Value(1234.56), style([](sheet::Style& s) { s.numberFormat = "#,##0.00"; }));
        page.setValue(0, 1, Value("Ação Ω"), style([](sheet::Style& s) {
                          // The expectations in OpenpyxlReadsFontsFillsBordersAndAlignment give
                          // what this font tuple becomes in the file.
                          s.font = {"Times New Roman", 12, true, true, true, true, 10};
                      }));
        page.setValue(0, 2, Value::boolean(true));
        page.setValue(0, 3, Value(sheet::ErrorCode::Div0));
        page.setValue(0, 4, Value(45366), style([](sheet::Style& s) { s.numberFormat = "dd/mm/yyyy"; }));
        page.setValue(0, 5, Value(0.125), style([](sheet::Style& s) {
                          s.numberFormat = "0.0%";
                          // This fill and these borders are checked against openpyxl's pattern,
                          // colour and border names in the fonts-and-fills test.
                          s.fill = {1, 13, 65};
                          s.borders.left = {1, 12};
                          s.borders.bottom = {6, 8};
                      }));
        page.setValue(0, 6, Value("quebra"), style([](sheet::Style& s) {
                          s.alignment = {sheet::HAlign::Center, sheet::VAlign::Top, true, 0};
                      }));
        page.setValue(0, 7, Value("recuo"), style([](sheet::Style& s) {
                          s.alignment = {sheet::HAlign::Left, sheet::VAlign::Center, false, 2};
                          s.fill = {4, 10, 9};
                      }));
        page.setValue(1, 0, Value(-1.0 / 3.0));
        // A blank cell that only carries a fill. openpyxl's dump lists no cell here, since it has
        // no value.
        page.setValue(2, 2, Value(), style([](sheet::Style& s) { s.fill = {1, 11, 65}; }));
        page.setValue(1, 9, Value("Mesclado"));
        // Ranges are {first column, first row, last column, last row}, zero-based and inclusive,
        // so {1, 9, 3, 10} covers B10:D11.
        page.merge({1, 9, 3, 10});
        // 4000 is read back as about 4000/256 ≈ 15.6 characters; see the width check below.
        page.setColumnWidth(0, 4000);
        page.setColumnHidden(4, true);
        // openpyxl reads this height back as 30.0, that is 600 / 20.
        page.setRowHeight(1, 600);
        page.setRowHidden(8, true);

        sheet::Page& second = book.page(book.addPage("Segunda"));
        second.setValue(0, 0, Value("sem grade"));
        second.setShowGrid(false);
        second.setSelection({1, 2, 3, 4});
        // Index 1 is "Segunda", the second page added, which openpyxl must report as the active
        // sheet.
        book.setActivePage(1);
    }

    // Each call rewrites the same file in the fixture's folder and returns openpyxl's reading of
    // it.
    json written() {
        const fs::path file = dir.path() / "estilos.xlsx";
        writeBytes(file, sheet::writeXlsx(book));
        return openpyxlRead(file);
    }
};

TEST_F(StyledBook, OpenpyxlReadsTheValuesUnderTheirFormats) {
    if (auto why = missingOpenpyxl(); !why.empty()) GTEST_SKIP() << why;
    const json read = written();
    const json* sheet = findSheet(read, "Valores & Estilos");
    ASSERT_NE(sheet, nullptr);
    const auto cells = cellsOf(*sheet);
    const struct {
        const char* id;
        int col, row;
        const char* kind;
        json value;
        const char* format;
    } cases[] = {
        {"grouped decimals", 0, 0, "number", 1234.56, "#,##0.00"},
        {"text", 0, 1, "text", "Ação Ω", "General"},
        {"boolean", 0, 2, "bool", true, "General"},
        {"date", 0, 4, "number", 45366, "dd/mm/yyyy"},
        {"percentage", 0, 5, "number", 0.125, "0.0%"},
        {"a third, exact", 1, 0, "number", -1.0 / 3.0, "General"},
        {"merged text", 1, 9, "text", "Mesclado", "General"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const json& cell = at(cells, c.col, c.row);
        EXPECT_EQ(cell["kind"], c.kind);
        EXPECT_EQ(cell["value"], c.value);
        EXPECT_EQ(cell["format"], c.format);
        // None of these cells carries a formula; only the error value below is written as one.
        EXPECT_TRUE(cell["formula"].is_null());
    }
    // An error value is the formula of its constant, with the error as its result.
    EXPECT_EQ(at(cells, 0, 3)["formula"], "=#DIV/0!");
    EXPECT_EQ(at(cells, 0, 3)["value"], "#DIV/0!");
}

TEST_F(StyledBook, OpenpyxlReadsFontsFillsBordersAndAlignment) {
    if (auto why = missingOpenpyxl(); !why.empty()) GTEST_SKIP() << why;
    const json read = written();
    const auto cells = cellsOf(*findSheet(read, "Valores & Estilos"));
    // Cell A1 set only a number format, so it shows the default font: Arial 10 with no colour.
    EXPECT_EQ(at(cells, 0, 0)["font"], (json{{"name", "Arial"}, {"size", 10.0}, {"bold", false}, {"italic", false},
                                           {"underline", nullptr}, {"strike", false}, {"color", nullptr}}));
    EXPECT_EQ(at(cells, 0, 1)["font"], (json{{"name", "Times New Roman"}, {"size", 12.0}, {"bold", true}, {"italic", true},
                                           {"underline", "single"}, {"strike", true}, {"color", "FFFF0000"}}));
    EXPECT_EQ(at(cells, 0, 5)["fill"]["pattern"], "solid");
    EXPECT_EQ(at(cells, 0, 5)["fill"]["fg"], "FFFFFF00");
    EXPECT_EQ(at(cells, 0, 5)["borders"], (json{{"left", "thin"}, {"right", nullptr}, {"top", nullptr}, {"bottom", "double"}}));
    EXPECT_EQ(at(cells, 0, 6)["align"], (json{{"horizontal", "center"}, {"vertical", "top"}, {"wrap", true}, {"indent", 0.0}}));
    EXPECT_EQ(at(cells, 0, 7)["align"], (json{{"horizontal", "left"}, {"vertical", "center"}, {"wrap", false}, {"indent", 2.0}}));
    EXPECT_EQ(at(cells, 0, 7)["fill"], (json{{"pattern", "lightGray"}, {"fg", "FFFF0000"}, {"bg", "FFFFFFFF"}}));
    // The fill itself is not checked, since the dump has no entry for a cell without a value.
    ASSERT_EQ(cells.count({2, 2}), 0u);  // a styled blank holds no value, but keeps its fill
}

TEST_F(StyledBook, OpenpyxlReadsSizesHiddenLinesMergesNamesGridAndTheActivePage) {
    if (auto why = missingOpenpyxl(); !why.empty()) GTEST_SKIP() << why;
    const json read = written();
    ASSERT_EQ(read["sheets"].size(), 2u);
    EXPECT_EQ(read["active"], "Segunda");
    const json& first = read["sheets"][0];
    EXPECT_EQ(first["name"], "Valores & Estilos");
    EXPECT_TRUE(first["grid"].get<bool>());
    // The merge comes back in the same {first column, first row, last column, last row} order used
    // by merge().
    EXPECT_EQ(first["merges"], json::parse("[[1, 9, 3, 10]]"));
    // Widths in characters with their padding, as the file stores them: 4000/256 within a pixel.
    EXPECT_NEAR(first["columns"]["0"]["width"].get<double>(), 4000.0 / 256, 1.0 / 7);
    EXPECT_TRUE(first["columns"]["4"]["hidden"].get<bool>());
    EXPECT_FALSE(first["columns"]["0"]["hidden"].get<bool>());
    EXPECT_EQ(first["rows"]["1"]["height"], 30.0);
    EXPECT_TRUE(first["rows"]["8"]["hidden"].get<bool>());
    const json& second = read["sheets"][1];
    EXPECT_FALSE(second["grid"].get<bool>());
    // {1, 2, 3, 4} as columns B to D and rows 3 to 5 gives B3:D5.
    EXPECT_EQ(second["selection"], "B3:D5");
}

TEST_F(StyledBook, LibreOfficeShowsTheValues) {
    if (auto why = missingLibreOffice(); !why.empty()) GTEST_SKIP() << why;
    const fs::path file = dir.path() / "estilos.xlsx";
    writeBytes(file, sheet::writeXlsx(book));
    libreOfficeToCsv({file}, dir.path());
    // LibreOffice writes one CSV per sheet, named <stem>-<sheet name>.csv.
    const auto rows = readCsv(dir.path() / "estilos-Valores & Estilos.csv");
    // The CSV needs at least 10 rows so that rows[9], which holds the merged cell, exists.
    ASSERT_GE(rows.size(), 10u);
    // One pair per row for rows 0 to 5: column A and column B. Only A1 has a neighbour (B1), so
    // the other second fields are expected empty. The date serial 45366 is shown as 03/15/2024.
    const char* shown[][2] = {{"1234.56", "-0.333333333333333"}, {"Ação Ω", ""}, {"TRUE", ""},
                              {"#DIV/0!", ""},  {"03/15/2024", ""},           {"12.5%", ""}};
    for (std::size_t r = 0; r < std::size(shown); ++r)
        for (std::size_t c = 0; c < 2; ++c)
            EXPECT_EQ(rows[r].size() > c ? rows[r][c] : "", shown[r][c]) << r << "," << c;
    EXPECT_EQ(rows[9][1], "Mesclado");
}

// --- copies of the fixtures ----------------------------------------------------------

// The fixtures, with the pxr-sheet command whose copy LibreOffice shows as it shows the
// original: xlwt writes formulas without results and LibreOffice a text result as 0, and
// LibreOffice computes the formulas of those files again, so their copies are recalculated.
const struct {
    const char* file;
    const char* command;
} kFixtures[] = {
    {"lo_budget.xls", "recalc"},       {"gnumeric_budget.xls", "convert"},   {"sheetjs_budget.xls", "convert"},
    {"lo_features.xls", "convert"},     {"gnumeric_features.xls", "convert"}, {"xlwt_budget.xls", "recalc"},
    {"xlwt_display.xls", "recalc"},
};

// The .xlsx copy of a fixture made by `pxr-sheet convert` or `pxr-sheet recalc`, named
// <stem>_<command>.xlsx, in one folder for the whole run.
fs::path convertedFixture(const char* file, const std::string& command) {
    // A static folder shared by every test in the run. The exists check means each copy is made
    // once and reused by both XlsxConverted tests. A failed conversion leaves no file, so the next
    // call tries again.
    static TempDir dir;
    // For example, "lo_budget.xls" with "recalc" gives lo_budget_recalc.xlsx.
    const fs::path out = dir.path() / (fs::path(file).stem().string() + "_" + command + ".xlsx");
    if (!fs::exists(out)) {
        const RunResult r = run(quoted(pxrSheet()) + " " + command + " " + quoted(fixture(file).string()) + " " +
                                quoted(out.string()));
        EXPECT_EQ(r.exitCode, 0) << file << ": " << r.err;
    }
    return out;
}

// LibreOffice shows a boolean as 1 or 0, or as TRUE or FALSE, depending on how the file
// marks it; both mean the same.
std::vector<std::vector<std::string>> withNumericBooleans(std::vector<std::vector<std::string>> rows) {
    // Both CSVs go through this before being compared, so a TRUE in one and a 1 in the other still
    // match.
    for (auto& row : rows)
        for (auto& field : row)
            if (field == "TRUE" || field == "FALSE") field = field == "TRUE" ? "1" : "0";
    return rows;
}

// openpyxl reads from our copy the values and formats xlrd reads from the original; the
// formula cells hold the results the original had cached.
TEST(XlsxConverted, OpenpyxlReadsTheValuesXlrdReadsFromTheOriginal) {
    if (auto why = missingOpenpyxl(); !why.empty()) GTEST_SKIP() << why;
    if (auto why = missingXlrd(); !why.empty()) GTEST_SKIP() << why;
    for (const auto& fixtureFile : kFixtures) {
        const char* file = fixtureFile.file;
        const json original = xlrdRead(fixture(file));
        // This test always reads the "convert" copy, even for fixtures the LibreOffice test reads
        // as "recalc". Those fixtures therefore get two copies in the shared folder.
        const json copy = openpyxlRead(convertedFixture(file, "convert"));
        // Fatal here, since the loop below indexes the copy's sheets by the original's positions.
        ASSERT_EQ(copy["sheets"].size(), original["sheets"].size()) << file;
        for (std::size_t s = 0; s < original["sheets"].size(); ++s) {
            const json& sheet = original["sheets"][s];
            SCOPED_TRACE(std::string(file) + " " + sheet["name"].get<std::string>());
            EXPECT_EQ(copy["sheets"][s]["name"], sheet["name"]);
            EXPECT_EQ(copy["sheets"][s]["merges"], sheet["merges"]);
            auto copied = cellsOf(copy["sheets"][s]);
            for (const auto& cell : sheet["cells"]) {
                // xlrd reports an empty text cell, but the copy holds no cell there, so it is
                // skipped.
                if (cell["kind"] == "text" && cell["value"] == "") continue;  // an empty text is a blank
                const json& ours = at(copied, cell["col"].get<int>(), cell["row"].get<int>());
                SCOPED_TRACE(cell.dump());
                // An error is written as the formula of its constant, as in the styled book: #N/A
                // must read back as the formula "=#N/A".
                if (cell["kind"] == "error") {
                    EXPECT_EQ(ours["formula"], "=" + cell["value"].get<std::string>());
                    continue;
                }
                EXPECT_EQ(ours["kind"], cell["kind"]);
                EXPECT_EQ(ours["value"], cell["value"]);
                EXPECT_EQ(ours["format"], cell["format"]);
            }
            // Only the lines hidden in the original are checked. Keys are the dump's strings, such
            // as "4", and index the copy's "columns" object directly.
            for (const auto& [column, info] : sheet["columns"].items())
                if (info["hidden"].get<bool>()) {
                    EXPECT_TRUE(copy["sheets"][s]["columns"][column]["hidden"].get<bool>()) << column;
                }
            for (const auto& [row, info] : sheet["rows"].items())
                if (info["hidden"].get<bool>()) {
                    EXPECT_TRUE(copy["sheets"][s]["rows"][row]["hidden"].get<bool>()) << row;
                }
        }
    }
}

// LibreOffice shows our copy of each fixture as it shows the original.
TEST(XlsxConverted, LibreOfficeShowsOurCopiesLikeTheOriginals) {
    if (auto why = missingLibreOffice(); !why.empty()) GTEST_SKIP() << why;
    TempDir out;
    std::vector<fs::path> files;
    // Originals and copies go into one list, so LibreOffice converts all of them in a single call.
    for (const auto& [file, command] : kFixtures) {
        files.push_back(fixture(file));
        files.push_back(convertedFixture(file, command));
    }
    libreOfficeToCsv(files, out.path());
    std::size_t compared = 0;
    for (const auto& [file, command] : kFixtures) {
        const std::string stem = fs::path(file).stem().string();
        for (const auto& entry : fs::directory_iterator(out.path())) {
            const std::string name = entry.path().filename().string();
            // Only the original's CSVs match: "lo_budget-Sheet1.csv" starts with "lo_budget-",
            // while the copy's "lo_budget_recalc-Sheet1.csv" does not.
            if (!name.starts_with(stem + "-")) continue;
            SCOPED_TRACE(name);
            const auto original = withNumericBooleans(readCsv(entry.path()));
            const auto copy = withNumericBooleans(
                readCsv(out.path() / (stem + "_" + command + "-" + name.substr(stem.size() + 1))));
            // An empty original would make an equality pass vacuous, so it stops this sheet's
            // check.
            ASSERT_FALSE(original.empty());
            EXPECT_EQ(copy, original);
            ++compared;
        }
    }
    // At least one sheet must have been compared for each fixture. Otherwise a renamed CSV would
    // let the test pass without comparing anything.
    EXPECT_GE(compared, std::size(kFixtures));
}

// --- books the format cannot hold ----------------------------------------------------

TEST(XlsxRefused, AFailureNamesThePageAndCell) {
    const struct {
        const char* id;
        std::vector<std::string> captions;
        // Placed at column 2, row 1, the last page's C2, which the cell-size case must name.
        std::string text;  // in C2 of the last page
        const char* names;
    } cases[] = {
        {"a caption that is no sheet name", {"a/b"}, "x", "a planilha \"a/b\""},
        {"a caption longer than 31 characters", {"0123456789012345678901234567890123"}, "x", "a planilha \"0123456789"},
        {"a name repeated in another letter case", {"Aba", "ABA"}, "x", "a planilha \"ABA\""},
        {"a text longer than the format holds", {"Textos"}, std::string(40000, 'a'), "a planilha \"Textos\", célula C2"},
    };
    for (const auto& c : cases) {
        sheet::Book book;
        for (const std::string& caption : c.captions) book.addPage(caption);
        // Each case builds a fresh book, and the text always goes into the last page added.
        book.page(book.pageCount() - 1).setValue(2, 1, Value(c.text));
        try {
            sheet::writeXlsx(book);
            // Reached only if writeXlsx returned instead of throwing.
            ADD_FAILURE() << c.id << ": no failure";
        } catch (const sheet::XlsxError& e) {
            EXPECT_NE(std::string(e.what()).find(c.names), std::string::npos) << c.id << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace pxr::interop

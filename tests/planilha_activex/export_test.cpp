// "Exportar para Excel": the file name, the choice of content, valid sheet names, the
// exported image read back, the file put in place, and the command on real controls.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string_view>

#include "filter_fixture.h"
#include "fixture.h"
#include "pxr/planilha_activex/export.h"
#include "pxr/ui/cursor.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex::test {
namespace {

using sheet::Value;

// Dialogs whose save dialog answers with a name and filter entry fixed beforehand (no name:
// cancelled).
class SavingDialogs final : public ui::Dialogs {
public:
    void showWarning(const QString& text) override { warnings.push_back(text); }
    void showMessage(const QString& text) override { messages.push_back(text); }
    // Each call is recorded so a test can check the filter string and flags the command passed.
    // The preset `answer` is returned, and an empty optional is how a cancel is simulated.
    std::optional<QString> saveFileName(const ui::SaveFileRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    // Read by the command after the save dialog to pick the format. In the rules test, entry 1
    // gives .xlsx, while -1, 0 and 2 all give .xls.
    int selectedFilterIndex() const override { return filter; }
    std::optional<QString> answer;
    int filter = 0;
    std::vector<ui::SaveFileRequest> requests;
    std::vector<QString> warnings;
    std::vector<QString> messages;
};

// Answers the next overwrite question with the button captioned `caption`, remembering its text.
void answerOverwriteQuestion(const QString& caption, QString& question) {
    // singleShot(0) queues the lambda so it runs from the event loop once the export has opened
    // its modal QMessageBox and is spinning that box's own loop; searching right away would find
    // no box. `question` is captured by reference, so the caller's string must outlive the export
    // call.
    QTimer::singleShot(0, [caption, &question] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            // Hidden top-level boxes are skipped, so only the question on screen is read and
            // answered.
            if (!box || !box->isVisible()) continue;
            question = box->text();
            // Buttons are matched by exact caption, such as "Sim" or "Não". If no caption matches,
            // nothing is clicked and the box stays open.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == caption) b->click();
        }
    });
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A missing or unreadable file yields an empty array rather than an error, so comparisons
    // against expected bytes simply fail.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    // ASSERT_* in a helper returns only from writeText, not from the calling test, so the test's
    // later steps still run after a failed open.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Parses an export image into a fresh workbook on the same engine. Auto recalculation is switched
// off before reading, so the checks see what readXls loaded without a recalculation pass in
// between.
std::unique_ptr<sheet::Workbook> readBack(const sheet::Engine& engine, const sheet::Bytes& image) {
    auto wb = std::make_unique<sheet::Workbook>(engine);
    wb->book().setAutoRecalc(false);
    sheet::readXls(wb->book(), engine, image);
    return wb;
}

// --- rules ------------------------------------------------------------------------------------

TEST(ExportRules, FileNameGetsTheExtensionOfTheFilterEntry) {
    // Each case is the filter entry, the name typed in the dialog, and the name exportFileName
    // must return. The last extension is replaced whatever its case, a dot in a folder
    // ("rel.2024") is not taken as an extension, and only the final ".c" of "a.b.c" is dropped.
    const struct {
        int filter;
        const char* chosen;
        const char* written;
    } cases[] = {
        {0, "/tmp/Resultado.txt", "/tmp/Resultado.xls"},
        {0, "/tmp/Resultado", "/tmp/Resultado.xls"},
        {0, "/tmp/Resultado.xls", "/tmp/Resultado.xls"},
        {0, "/tmp/Resultado.XLS", "/tmp/Resultado.xls"},
        {0, "/tmp/Resultado.xlsx", "/tmp/Resultado.xls"},
        {0, "/tmp/rel.2024/Resultado", "/tmp/rel.2024/Resultado.xls"},
        {0, "/tmp/a.b.c", "/tmp/a.b.xls"},
        {1, "/tmp/Resultado.txt", "/tmp/Resultado.xlsx"},
        {1, "/tmp/Resultado", "/tmp/Resultado.xlsx"},
        {1, "/tmp/Resultado.xls", "/tmp/Resultado.xlsx"},
        {1, "/tmp/Resultado.XLSX", "/tmp/Resultado.xlsx"},
        {-1, "/tmp/Resultado", "/tmp/Resultado.xls"},
        {2, "/tmp/Resultado", "/tmp/Resultado.xls"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exportFileName(QString::fromUtf8(c.chosen), exportFormat(c.filter)), QString::fromUtf8(c.written))
            << c.filter << " " << c.chosen;
}

TEST(ExportRules, FormulasOnlyForTheWholeGroupOrOneCostCentreWithThePanelShown) {
    // Counts are total then chosen, going by the case ids. Formulas need a filter run, a
    // cost-centre group and the panel shown, and the chosen count must be either all or one: {5,
    // 5} and {5, 1} give formulas, {5, 2} gives values.
    const struct {
        const char* id;
        std::optional<FilterCounts> last;
        bool group, panel, formulas;
    } cases[] = {
        {"whole group", FilterCounts{5, 5}, true, true, true},
        {"one of five", FilterCounts{5, 1}, true, true, true},
        {"group of one", FilterCounts{1, 1}, true, true, true},
        {"subset", FilterCounts{5, 2}, true, true, false},
        {"no cost-centre group", FilterCounts{5, 5}, false, true, false},
        {"panel hidden", FilterCounts{5, 1}, true, false, false},
        {"not filtered yet", std::nullopt, true, true, false},
    };
    for (const auto& c : cases) EXPECT_EQ(exportsFormulas(c.last, c.group, c.panel), c.formulas) << c.id;
}

TEST(ExportRules, SheetNamesTheFormatAccepts) {
    const std::string long68 = "Demonstrativo de Resultado/Exercício 2024 - Centro de Custo 00010 AB";
    // Measured in QString characters because "í" is one character but two UTF-8 bytes, so
    // std::string would report 69.
    ASSERT_EQ(QString::fromStdString(long68).size(), 68);
    // Rules the cases pin down: the characters :\/?*[] become "_", names are cut to 31 characters,
    // apostrophes at the ends are dropped, and empty names become PlanilhaN by position.
    // Case-insensitive duplicates get " (n)" with n their position, fitted inside 31 characters:
    // "Demonstrativo de Resultado_" (27) + " (2)" (4) = 31. A caption that was already valid keeps
    // its name ahead of one that only became equal after the change.
    const struct {
        const char* id;
        std::vector<std::string> captions;
        std::vector<std::string> names;
    } cases[] = {
        {"valid kept", {"CONSOLIDADO", "Aba 10", "Receita & Custos"}, {"CONSOLIDADO", "Aba 10", "Receita & Custos"}},
        {"forbidden characters", {"a:b\\c/d?e*f[g]h"}, {"a_b_c_d_e_f_g_h"}},
        {"68 characters with a slash", {long68}, {"Demonstrativo de Resultado_Exer"}},
        {"apostrophes at the ends", {"'Aba'"}, {"Aba"}},
        {"empty", {"", "''"}, {"Planilha1", "Planilha2"}},
        {"same in another case", {"Aba", "ABA", "aba"}, {"Aba", "ABA (2)", "aba (3)"}},
        {"a valid caption keeps its name before a changed one", {"x/y", "x_y"}, {"x_y (2)", "x_y"}},
        {"cut names stay distinct", {long68, long68}, {"Demonstrativo de Resultado_Exer", "Demonstrativo de Resultado_ (2)"}},
        {"accents count as one character", {std::string(29, 'a') + "çãõ"}, {std::string(29, 'a') + "çã"}},
    };
    for (const auto& c : cases) EXPECT_EQ(sheetNames(c.captions), c.names) << c.id;
}

// --- the image ---------------------------------------------------------------------------------

// A workbook with formula cells under number formats, a hidden column, a merge, and a
// second page with a long caption holding a "/".
struct ShownWorkbook : ::testing::Test {
    // Declared before wb because wb is constructed from it, and members initialise in declaration
    // order.
    sheet::Engine engine;
    sheet::Workbook wb{engine};
    // After "/" becomes "_" and the name is cut to 31 characters, this caption becomes 30 x's plus
    // "_", which the export tests expect.
    const std::string longCaption = std::string(30, 'x') + "/" + std::string(37, 'y');  // 68 characters

    // Returns the index of an interned style that carries only this number format.
    std::uint16_t format(const char* code) {
        sheet::Style s;
        s.numberFormat = code;
        return wb.book().styles().intern(s);
    }
    // Puts the text in column B (column 1) of page 0 at `row` and gives that cell the number
    // format. setCellText takes page, column, row.
    void formula(int row, const char* text, const char* numberFormat) {
        wb.setCellText(0, 1, row, text);
        wb.book().page(0).setStyle(1, row, format(numberFormat));
    }
    void SetUp() override {
        wb.book().addPage("Resultado");
        wb.book().addPage(longCaption);
        wb.setCellText(0, 0, 0, "1234");
        formula(0, "=A1", "#,##0");
        formula(1, "=123456/100", "#,##0.00");
        formula(2, "=1/3", "0.00");
        // A formula whose result is text made of digits and dots, so the readers must report it as
        // text, not a number.
        formula(3, "=\"3.1.01\"", "General");
        // Yields the #DIV/0! error value, which each format must keep as an error.
        formula(4, "=1/0", "General");
        formula(5, "=1/8", "0.0%");
        formula(6, "=45366+0", "dd/mm/yyyy");
        formula(7, "=1=1", "General");
        wb.book().page(0).setColumnHidden(3, true);
        // {0, 10, 2, 11} spans columns A–C and rows 11–12 inclusive, which LibreOffice later
        // reports as 3 columns by 2 rows.
        wb.book().page(0).merge({0, 10, 2, 11});
        // Page 1 refers to page 0 by caption; A1 holds 1234, so this cell is 2468 in both export
        // paths.
        wb.setCellText(1, 0, 0, "=Resultado!A1*2");
        // The selection and active page are set on page 1, so the exports must carry the active
        // page through and leave the shown one as it is.
        wb.book().page(1).selectCell(0, 0);
        wb.book().setActivePage(1);
        // Auto recalculation stays off after one explicit pass, so the values are fixed before any
        // export. TheVisibleWorkbookIsLeftAsItWas checks that it is still off afterwards.
        wb.book().setAutoRecalc(false);
        wb.recalculate();
    }
};

TEST_F(ShownWorkbook, ValuesPathHoldsTheExactValuesUnderTheirFormats) {
    // The display uses a decimal comma, so the display-text comparison below also covers locale
    // formatting, not just raw values.
    ASSERT_EQ(wb.cellDisplayText(0, 1, 2), "0,33");
    const auto back = readBack(engine, exportImage(wb, ExportContent::Values));
    const sheet::Book& book = back->book();
    ASSERT_EQ(book.pageCount(), 2);
    const sheet::Page& page = book.page(0);
    const struct {
        int row;
        Value value;
        const char* format;
    } cells[] = {
        {0, Value(1234), "#,##0"},
        {1, Value(1234.56), "#,##0.00"},
        {2, Value(1.0 / 3.0), "0.00"},
        {3, Value("3.1.01"), "General"},
        {4, Value(sheet::ErrorCode::Div0), "General"},
        {5, Value(0.125), "0.0%"},
        {6, Value(45366), "dd/mm/yyyy"},
        {7, Value::boolean(true), "General"},
    };
    for (const auto& c : cells) {
        // With Values content, every column-B formula must come back as a constant with the same
        // value, number format and display text.
        EXPECT_FALSE(page.hasFormula(1, c.row)) << c.row;
        EXPECT_EQ(page.value(1, c.row), c.value) << c.row;
        EXPECT_EQ(book.styles().at(page.styleIndex(1, c.row)).numberFormat, c.format) << c.row;
        EXPECT_EQ(back->cellDisplayText(0, 1, c.row), wb.cellDisplayText(0, 1, c.row)) << c.row;
    }
    EXPECT_EQ(page.value(0, 0), Value(1234));
    EXPECT_TRUE(page.isColumnHidden(3));
    EXPECT_EQ(page.merges(), (std::vector<sheet::CellRect>{{0, 10, 2, 11}}));
    EXPECT_EQ(page.caption(), "Resultado");
    EXPECT_EQ(book.page(1).caption(), std::string(30, 'x') + "_");
    EXPECT_EQ(book.page(1).value(0, 0), Value(2468));
    EXPECT_EQ(book.activePage(), 1);
}

TEST_F(ShownWorkbook, FormulasPathKeepsFormulasWithTheirResults) {
    const auto back = readBack(engine, exportImage(wb, ExportContent::Formulas));
    const sheet::Page& page = back->book().page(0);
    EXPECT_EQ(back->cellEditText(0, 1, 2), "=1/3");
    EXPECT_EQ(page.value(1, 2), Value(1.0 / 3.0));
    // Compared against page 0's caption as read back, so the check holds whatever the exported
    // caption is.
    EXPECT_EQ(back->cellEditText(1, 0, 0), "=" + back->book().page(0).caption() + "!A1*2");
    EXPECT_EQ(back->book().page(1).value(0, 0), Value(2468));
    EXPECT_EQ(back->book().page(1).caption(), std::string(30, 'x') + "_");
}

TEST_F(ShownWorkbook, TheVisibleWorkbookIsLeftAsItWas) {
    // `before` and `selected` differ only by the selection, which proves writeXls captures it.
    // Matching `selected` after all three exports then shows they left the selection, captions,
    // active page, auto-recalc flag and formulas untouched.
    const sheet::Bytes before = sheet::writeXls(wb.book(), engine);
    wb.book().page(0).selectCell(2, 3);
    const sheet::Bytes selected = sheet::writeXls(wb.book(), engine);
    exportImage(wb, ExportContent::Values);
    exportImage(wb, ExportContent::Formulas);
    exportXlsxImage(wb);
    EXPECT_EQ(sheet::writeXls(wb.book(), engine), selected);
    EXPECT_NE(before, selected);
    EXPECT_EQ(wb.book().page(1).caption(), longCaption);
    EXPECT_EQ(wb.book().activePage(), 1);
    EXPECT_FALSE(wb.book().autoRecalc());
    EXPECT_TRUE(wb.book().page(0).hasFormula(1, 2));
}

// What xlrd (.xls) or openpyxl (.xlsx) reads from a file, as the JSON its dump script prints.
QJsonObject readWith(const char* script, const QString& file) {
    // Runs the dump script given as the first argument, waiting up to 60 s. A timeout or nonzero
    // exit returns an empty object, which the callers' sheet-count assertions then catch.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QString::fromUtf8(script), file});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
QJsonObject readWithXlrd(const QString& file) { return readWith(XLRD_DUMP, file); }
QJsonObject readWithOpenpyxl(const QString& file) { return readWith(OPENPYXL_DUMP, file); }

// Column B of the first sheet as a reader gives it, by row.
std::map<int, QJsonObject> columnB(const QJsonObject& read) {
    // Keeps the cells of sheet 0 whose col is 1, keyed by row; a later entry for the same row
    // overwrites an earlier one. A read without sheets gives an empty map.
    std::map<int, QJsonObject> cells;
    const QJsonArray sheets = read.value(QStringLiteral("sheets")).toArray();
    if (sheets.isEmpty()) return cells;
    for (const QJsonValue cell : sheets[0].toObject().value(QStringLiteral("cells")).toArray())
        if (cell.toObject().value(QStringLiteral("col")).toInt() == 1)
            cells[cell.toObject().value(QStringLiteral("row")).toInt()] = cell.toObject();
    return cells;
}

TEST_F(ShownWorkbook, XlrdAndOpenpyxlReadExactValuesFormatsNamesHiddenColumnAndMerge) {
    const struct {
        const char* file;
        std::function<sheet::Bytes()> image;
        QJsonObject (*read)(const QString&);
    } formats[] = {
        {"Resultado.xls", [&] { return exportImage(wb, ExportContent::Values); }, readWithXlrd},
        {"Resultado.xlsx", [&] { return exportXlsxImage(wb); }, readWithOpenpyxl},
    };
    // The .xlsx format holds an error value as the formula of its constant.
    const struct {
        int row;
        QJsonValue value;
        const char* kind;
        const char* format;
    } expected[] = {
        {0, 1234.0, "number", "#,##0"},        {1, 1234.56, "number", "#,##0.00"},
        {2, 1.0 / 3.0, "number", "0.00"},      {3, QStringLiteral("3.1.01"), "text", "General"},
        {4, QStringLiteral("#DIV/0!"), "error", "General"}, {5, 0.125, "number", "0.0%"},
        {6, 45366.0, "number", "dd/mm/yyyy"},  {7, true, "bool", "General"},
    };
    QTemporaryDir dir;
    for (const auto& f : formats) {
        SCOPED_TRACE(f.file);
        const QString file = dir.filePath(QString::fromUtf8(f.file));
        // Written through writeFileReplacing, the same routine the command uses, so the readers
        // open a file placed the way a user's file is.
        writeFileReplacing(file, f.image());
        const QJsonObject read = f.read(file);
        const QJsonArray sheets = read.value(QStringLiteral("sheets")).toArray();
        ASSERT_EQ(sheets.size(), 2);
        const QJsonObject first = sheets[0].toObject();
        const QString second = QString::fromStdString(std::string(30, 'x') + "_");
        EXPECT_EQ(first.value(QStringLiteral("name")).toString(), QStringLiteral("Resultado"));
        EXPECT_EQ(sheets[1].toObject().value(QStringLiteral("name")).toString(), second);
        EXPECT_EQ(first.value(QStringLiteral("merges")).toArray(), QJsonArray({QJsonArray({0, 10, 2, 11})}));
        EXPECT_TRUE(first.value(QStringLiteral("columns")).toObject().value(QStringLiteral("3")).toObject().value(QStringLiteral("hidden")).toBool());
        // Only the openpyxl dump has an "active" key, which is how the loop tells the .xlsx pass
        // from the .xls one.
        const bool xlsx = read.contains(QStringLiteral("active"));
        if (xlsx) {
            EXPECT_EQ(read.value(QStringLiteral("active")).toString(), second);
        }

        std::map<int, QJsonObject> cells = columnB(read);
        for (const auto& e : expected) {
            // operator[] inserts an empty object for a missing row, so a missing cell shows up as
            // value and format mismatches rather than a crash.
            const QJsonObject& cell = cells[e.row];
            EXPECT_EQ(cell.value(QStringLiteral("value")), e.value) << e.row;
            EXPECT_EQ(cell.value(QStringLiteral("format")).toString(), QString::fromUtf8(e.format)) << e.row;
            // In .xlsx the error cell is checked by its formula text "=#DIV/0!" instead of its
            // kind. Every other .xlsx cell must have a null formula, which shows that values, not
            // formulas, were written.
            const bool errorFormula = xlsx && std::string_view(e.kind) == "error";
            if (errorFormula) {
                EXPECT_EQ(cell.value(QStringLiteral("formula")).toString(), QStringLiteral("=#DIV/0!"));
            } else {
                EXPECT_EQ(cell.value(QStringLiteral("kind")).toString(), QString::fromUtf8(e.kind)) << e.row;
            }
            if (xlsx && !errorFormula) {
                EXPECT_TRUE(cell.value(QStringLiteral("formula")).isNull()) << e.row;
            }
        }
    }
}

// LibreOffice reads the file as the user saw the workbook. Slow: runs soffice.
struct ShownWorkbookInLibreOffice : ShownWorkbook {
    // Holds the exported files, the converted output and the soffice profile, and all are removed
    // with the fixture.
    QTemporaryDir dir;
    // Converts the file with soffice into `filter` in the folder; false when soffice fails.
    bool convert(const QString& file, const QString& filter) {
        // A UserInstallation inside the temporary folder gives soffice a profile of its own.
        // Conversion may take up to 120 s.
        QProcess soffice;
        soffice.start(QStringLiteral("soffice"),
                      {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("profile")),
                       QStringLiteral("--headless"), QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"),
                       dir.path(), file});
        return soffice.waitForFinished(120000) && soffice.exitCode() == 0;
    }
    // Reads an output file as UTF-8; a missing file gives an empty string.
    QString text(const QString& name) { return QString::fromUtf8(fileBytes(dir.filePath(name))); }
};

TEST_F(ShownWorkbookInLibreOffice, ValuesFormatsSheetNamesHiddenColumnAndMerge) {
    const struct {
        const char* stem;
        const char* suffix;
        std::function<sheet::Bytes()> image;
    } formats[] = {
        {"Exportado_xls", ".xls", [&] { return exportImage(wb, ExportContent::Values); }},
        {"Exportado_xlsx", ".xlsx", [&] { return exportXlsxImage(wb); }},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.suffix);
        const QString stem = QString::fromUtf8(f.stem);
        const QString file = dir.filePath(stem + QString::fromUtf8(f.suffix));
        writeFileReplacing(file, f.image());
        // Every sheet to its own file, raw values in the English notation.
        ASSERT_TRUE(convert(file, QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1033,false,false,false,false,false,-1")));
        // soffice names each sheet's CSV "<stem>-<sheet name>.csv", so page 0's file ends in
        // "-Resultado".
        const QStringList lines = text(stem + QStringLiteral("-Resultado.csv")).split(u'\n');
        ASSERT_GE(lines.size(), 7);
        // Each line is "A;B" for rows 1–6. Only row 1 has a value in column A, so the other rows
        // start with ";".
        const char* shown[] = {"\"1234\";\"1234\"", ";\"1234.56\"", ";\"0.333333333333333\"", ";3.1.01", ";#DIV/0!", ";\"12.5%\""};
        for (std::size_t i = 0; i < std::size(shown); ++i) EXPECT_EQ(lines[static_cast<qsizetype>(i)], QString::fromUtf8(shown[i]));
        // The date row is checked only for two parts of the shown date, so the separator and order
        // chosen by the converter do not matter.
        EXPECT_TRUE(lines[6].contains(QStringLiteral("15")) && lines[6].contains(QStringLiteral("2024"))) << lines[6].toStdString();
        // The second sheet's CSV exists under the cut caption, showing the converter accepted that
        // sheet name.
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(stem + QStringLiteral("-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx_.csv"))));

        ASSERT_TRUE(convert(file, QStringLiteral("fods")));
        const QString document = text(stem + QStringLiteral(".fods"));
        EXPECT_TRUE(document.contains(QStringLiteral("table:name=\"Resultado\"")));
        // The hidden column comes out as a collapsed column, and the merge as a cell spanning 3
        // columns and 2 rows.
        EXPECT_TRUE(document.contains(QStringLiteral("table:visibility=\"collapse\"")));
        EXPECT_TRUE(document.contains(QStringLiteral("table:number-columns-spanned=\"3\" table:number-rows-spanned=\"2\"")));
    }
}

// --- the file ---------------------------------------------------------------------------------

TEST(ExportFile, AFailedWriteLeavesTheEarlierFileAndNothingElse) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Resultado.xls"));
    writeText(target, "earlier");
    try {
        // The writer overload receives the device, writes part of a file, then throws. The same
        // exception must come out unchanged, the earlier content must survive, and no temporary
        // file may stay in the folder.
        writeFileReplacing(target, [](QIODevice& device) {
            device.write("half a file");
            throw std::runtime_error("disco cheio");
        });
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disco cheio");
    }
    EXPECT_EQ(fileBytes(target), "earlier");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Resultado.xls")});

    // The byte overload replaces the file normally after the failed attempt.
    writeFileReplacing(target, sheet::Bytes{std::byte{'o'}, std::byte{'k'}});
    EXPECT_EQ(fileBytes(target), "ok");
}

TEST(ExportFile, ATargetThatCannotBeReplacedIsNamedInTheError) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Resultado.xls"));
    // A folder under the target name makes the replace step fail. The error text must start with
    // the Portuguese message followed by the path, and the folder must remain.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Resultado.xls")));
    try {
        writeFileReplacing(target, sheet::Bytes{std::byte{1}});
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + target))
            << e.what();
    }
    EXPECT_TRUE(QFileInfo(target).isDir());
}

// --- the command ------------------------------------------------------------------------------

struct ExportCommand : ::testing::Test {
    // Each test gets an empty folder, so entryList checks see only what the export wrote.
    QTemporaryDir dir;
    SavingDialogs dialogs;
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
};

struct ExportUnfiltered : ExportCommand {
    ControlUnderTest control;
    // Injecting `dialogs` means no real dialog opens: the command gets the preset name and filter
    // entry.
    void SetUp() override {
        ASSERT_EQ(control.connect(), com::S_OK);
        ASSERT_EQ(control.open(kDre), com::S_OK);
        control.form().setDialogs(&dialogs);
    }
    // The dialog answers with the name inside the temporary folder, then the action runs the whole
    // export synchronously.
    void exportAs(const char* name) {
        dialogs.answer = path(name);
        control.form().actExportar->trigger();
    }
};

TEST_F(ExportUnfiltered, CancelWritesNothing) {
    ASSERT_TRUE(control.form().actExportar->isVisible());
    dialogs.answer.reset();
    control.form().actExportar->trigger();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    const ui::SaveFileRequest& r = dialogs.requests[0];
    // The filter is "description|pattern" pairs separated by "|", in the order that makes entry 0
    // .xls and entry 1 .xlsx.
    EXPECT_EQ(r.filter, QStringLiteral("Microsoft Excel 97 and later|*.xls|Excel 2007 and later|*.xlsx"));
    EXPECT_TRUE(r.confirmOverwrite);
    EXPECT_TRUE(r.folderMustExist);
    EXPECT_TRUE(r.resizable);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ExportUnfiltered, TheNameWrittenEndsInXlsAndHoldsValues) {
    for (const char* chosen : {"Resultado.txt", "Outro"}) {
        exportAs(chosen);
        EXPECT_TRUE(dialogs.messages.empty());
    }
    // Listed in QDir's default name order, so "Outro.xls" comes before "Resultado.xls".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("Outro.xls"), QStringLiteral("Resultado.xls")}));

    const sheet::Engine& engine = control.deliverable.engine;
    const auto back = readBack(engine, sheet::readFileBytes(path("Resultado.xls").toStdString()));
    sheet::Workbook& shown = control.form().cxSpreadSheetBook->workbook();
    ASSERT_EQ(back->book().pageCount(), shown.book().pageCount());
    // Counting formulas keeps the loop from passing trivially when the opened spreadsheet has
    // none.
    int formulas = 0;
    for (int p = 0; p < shown.book().pageCount(); ++p) {
        EXPECT_EQ(back->book().page(p).caption(), shown.book().page(p).caption());
        shown.book().page(p).forEachFormula([&](int col, int row, const sheet::FormulaCode&) {
            ++formulas;
            EXPECT_FALSE(back->book().page(p).hasFormula(col, row));
            EXPECT_EQ(back->book().page(p).value(col, row), shown.cellValue(p, col, row));
        });
    }
    EXPECT_GT(formulas, 0);
    EXPECT_EQ(back->cellDisplayText(0, 1, kDreRevenueRow), shown.cellDisplayText(0, 1, kDreRevenueRow));
}

TEST_F(ExportUnfiltered, AnExistingFileUnderTheChangedNameIsReplacedOnlyWhenTheUserSaysSo) {
    // The typed name "Resultado.txt" becomes "Resultado.xls", a name the dialog never confirmed,
    // so the command must ask about it itself. "Não" runs first, while "earlier" is still there to
    // be kept; "Sim" then replaces it.
    writeText(path("Resultado.xls"), "earlier");
    const struct {
        const char* answer;
        bool replaced;
    } cases[] = {{"Não", false}, {"Sim", true}};
    for (const auto& c : cases) {
        QString question;
        answerOverwriteQuestion(QString::fromUtf8(c.answer), question);
        exportAs("Resultado.txt");
        EXPECT_EQ(question, QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(path("Resultado.xls")));
        EXPECT_EQ(fileBytes(path("Resultado.xls")) != "earlier", c.replaced) << c.answer;
    }
    // The name the dialog confirmed is not asked about again.
    writeText(path("Resultado.xls"), "earlier");
    exportAs("Resultado.xls");
    EXPECT_NE(fileBytes(path("Resultado.xls")), "earlier");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ExportUnfiltered, AFailureIsShownWithItsOwnMessage) {
    // A folder under the target name makes the write fail. The failure must appear once as a
    // message, and the busy cursor must be back to the default afterwards.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Resultado.xls")));
    exportAs("Resultado.xls");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + path("Resultado.xls")))
        << dialogs.messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(path("Resultado.xls")).isDir());
    EXPECT_EQ(ui::screenCursor(), ui::cursors::crDefault);
}

TEST_F(ExportUnfiltered, TheSecondFilterEntryWritesXlsxWithTheValuesShown) {
    // Entry 1 turns "Resultado.txt" into "Resultado.xlsx". The revenue formula must be written as
    // its shown value, with no formula.
    dialogs.filter = 1;
    exportAs("Resultado.txt");
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Resultado.xlsx")});

    sheet::Workbook& shown = control.form().cxSpreadSheetBook->workbook();
    const QJsonObject read = readWithOpenpyxl(path("Resultado.xlsx"));
    const QJsonArray sheets = read.value(QStringLiteral("sheets")).toArray();
    ASSERT_EQ(sheets.size(), shown.book().pageCount());
    EXPECT_EQ(sheets[0].toObject().value(QStringLiteral("name")).toString(), QString::fromStdString(shown.book().page(0).caption()));
    const QJsonObject revenue = columnB(read)[kDreRevenueRow];
    ASSERT_TRUE(shown.book().page(0).hasFormula(1, kDreRevenueRow));
    EXPECT_TRUE(revenue.value(QStringLiteral("formula")).isNull());
    EXPECT_EQ(revenue.value(QStringLiteral("value")).toDouble(), shown.cellValue(0, 1, kDreRevenueRow).number());

    // The name written differs from the one chosen: asked about; the one chosen: not again.
    writeText(path("Resultado.xlsx"), "earlier");
    QString question;
    answerOverwriteQuestion(QStringLiteral("Não"), question);
    exportAs("Resultado");
    EXPECT_EQ(question, QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(path("Resultado.xlsx")));
    EXPECT_EQ(fileBytes(path("Resultado.xlsx")), "earlier");
    exportAs("Resultado.xlsx");
    // An .xlsx file is a ZIP package, so the replaced file starts with "PK" instead of "earlier".
    EXPECT_TRUE(fileBytes(path("Resultado.xlsx")).startsWith("PK"));
}

// After "Filtrar!": page 0 is the first tab, its C1 "=B1*2".
struct ExportFiltered : ExportCommand {
    // C1 of page 0 holds "=B1*2" in a tab image, and tab 10's B1 holds 10, so c1 defaults to 20.
    // `formulas` chooses between expecting that formula text and the plain number.
    void exportAndCheck(FilterControl& control, bool formulas, int c1 = 20) {
        control.form().setDialogs(&dialogs);
        control.filtrar();
        dialogs.answer = path("Resultado.xls");
        control.form().actExportar->trigger();
        ASSERT_TRUE(dialogs.messages.empty());
        const auto back = readBack(control.deliverable.engine, sheet::readFileBytes(path("Resultado.xls").toStdString()));
        EXPECT_EQ(back->book().page(0).hasFormula(2, 0), formulas);
        EXPECT_EQ(back->cellEditText(0, 2, 0), formulas ? "=B1*2" : std::to_string(c1));
        EXPECT_EQ(back->book().page(0).value(2, 0), Value(c1));
    }
};

TEST_F(ExportFiltered, OneCostCentreOrTheWholeGroupGoesOutWithItsFormulas) {
    {
        SCOPED_TRACE("N = 1 with Q = 1");
        FilterControl control(kOne);
        control.choose({"10"});
        exportAndCheck(control, true);
    }
    {
        // With both centres chosen, page 0 is the master sheet, whose C1 is 0.
        SCOPED_TRACE("N = Q = 2: the master sheet first");
        FilterControl control(kTwo);
        control.choose({"10", "20"});
        exportAndCheck(control, true, 0);
    }
    {
        SCOPED_TRACE("N = 1 of five");
        FilterControl control(kMasterNo);
        control.choose({"10"});
        exportAndCheck(control, true);
    }
}

// Even when the rules allow formulas (one centre of kOne), the .xlsx entry writes the value 20
// with no formula.
TEST_F(ExportFiltered, TheXlsxEntryWritesValuesAfterOneCostCentreToo) {
    FilterControl control(kOne);
    control.choose({"10"});
    control.form().setDialogs(&dialogs);
    control.filtrar();
    dialogs.answer = path("Resultado");
    dialogs.filter = 1;
    control.form().actExportar->trigger();
    ASSERT_TRUE(dialogs.messages.empty());
    const QJsonArray sheets = readWithOpenpyxl(path("Resultado.xlsx")).value(QStringLiteral("sheets")).toArray();
    ASSERT_FALSE(sheets.isEmpty());
    // Looks for C1 (column 2, row 0) and returns when it is found; if the loop ends without it,
    // the test fails.
    for (const QJsonValue cell : sheets[0].toObject().value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = cell.toObject();
        if (c.value(QStringLiteral("col")).toInt() != 2 || c.value(QStringLiteral("row")).toInt() != 0) continue;
        EXPECT_TRUE(c.value(QStringLiteral("formula")).isNull());
        EXPECT_EQ(c.value(QStringLiteral("value")).toDouble(), 20);
        return;
    }
    ADD_FAILURE() << "no C1";
}

TEST_F(ExportFiltered, ASubsetGoesOutWithValues) {
    FilterControl control(kMasterNo);
    // Three of the five centres is a subset, so values go out.
    control.choose({"10", "30", "50"});
    exportAndCheck(control, false);
}

TEST_F(ExportFiltered, ASpreadsheetOpenedAgainIsNotFilteredYetAndGoesOutWithValues) {
    FilterControl control(kOne);
    control.choose({"10"});
    exportAndCheck(control, true);
    // Opening again resets the filter state and no filtrar runs, so the export falls back to
    // values. dialogs.answer still holds Resultado.xls, and a name the dialog returned is not
    // asked about again, so the file is replaced without a question.
    ASSERT_EQ(control.open(kOne), com::S_OK);
    ASSERT_GT(control.form().cxSpreadSheetBook->book().pageCount(), 0);
    control.form().actExportar->trigger();
    ASSERT_TRUE(dialogs.messages.empty());
    const auto back = readBack(control.deliverable.engine, sheet::readFileBytes(path("Resultado.xls").toStdString()));
    EXPECT_FALSE(back->book().page(0).hasFormula(2, 0));
    EXPECT_EQ(back->book().page(0).value(2, 0), Value(20));
}

}  // namespace
}  // namespace pxr::planilha_activex::test

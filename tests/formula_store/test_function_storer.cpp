/*
 * Tests saving and loading cells whose formulas call custom functions, both as INI-style text and
 * as files in a single-byte code page. The Store fixture registers three custom functions on an
 * engine, builds a one-page workbook on it and gives each test a scratch folder. Saving writes one
 * numbered section per matching cell, visiting pages, then columns, then rows, with the cell's
 * page, column and row ahead of the formula. Loading reads the sections back in number order.
 * After any save or load, even a failed one, the workbook must have left update mode, resumed its
 * history and kept automatic recalculation on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "pxr/formula_store/function_storer.h"
#include "pxr/formula_store/ini_text.h"
#include "pxr/sheet/model/errors.h"
#include "scratch_folder.h"

namespace pxr::formula_store {
namespace {

using sheet::Value;

// A workbook whose engine knows three custom functions that return fixed figures.
class Store : public ::testing::Test {
protected:
    Store() : wb(engine) {
        // fixed(v) returns a handler that captures v by value, so each function keeps its own
        // figure. Concat instead appends the text of each argument and returns the joined text.
        const auto fixed = [](double v) { return [v](sheet::FunctionHandler& h) { h.setNumber(v); }; };
        const sheet::CustomFunctionDefinition defs[] = {
            {-3, "RealizadoConsolidado", fixed(3), 1, 3},
            {-4, "RealizadoFilial", fixed(4), 1, 4},
            {-17, "Concat",
             [](sheet::FunctionHandler& h) {
                 std::string s;
                 h.readArgumentsAsText([&](sheet::FunctionHandler&, const std::string& t) { s += t; });
                 h.setText(s);
             },
             1, 2},
        };
        engine.registerFunctions(defs);
        // The workbook starts with no pages, so this adds page 0, where most tests write.
        wb.book().addPage();
    }
    std::string edit(int page, int col, int row) { return wb.cellEditText(page, col, row); }
    // Checks the state that every save and load must leave behind, whether it succeeded or threw.
    void expectResumed() {
        EXPECT_FALSE(wb.book().isUpdating());
        EXPECT_FALSE(wb.book().history().isSuspended());
        EXPECT_TRUE(wb.book().autoRecalc());
    }
    std::filesystem::path tempFile(const std::string& name) { return scratch / name; }
    static std::string fileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // engine is declared before wb, so it is constructed first, as the initialiser wb(engine)
    // requires.
    sheet::Engine engine;
    sheet::Workbook wb;
    pxr::test::ScratchFolder scratch{"pxr-store"};
};

TEST_F(Store, NameTests) {
    struct Case {
        const char* name;
        bool builtIn;
        bool custom;
    };
    // Built-in and custom names both match in any letter case, accented letters included.
    // Surrounding blanks are not trimmed, and the empty name matches neither kind.
    const Case cases[] = {
        {"SOMA", true, false},           {"soma", true, false},
        {"MÉDIA", true, false},          {"média", true, false},
        {".AVERAGEA", true, false},      {"E", true, false},
        {"RealizadoFilial", false, true}, {"REALIZADOFILIAL", false, true},
        {" RealizadoFilial", false, false}, {"RealizadoFilial ", false, false},
        {"", false, false},              {"Desconhecida", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsBuiltInFunction(engine, c.name), c.builtIn);
        EXPECT_EQ(IsCustomFunction(engine, c.name), c.custom);
    }
}

// E and .AVERAGEA count as built-in names exactly as written. The negatives show that near names
// do not match: AVERAGEA lacks the dot, MEDIA lacks the accent, "SOMA " has a trailing blank, and
// Concat is custom, not built in.
TEST_F(Store, BuiltInNamesAreExactlyTheEightyOne) {
    const char* names[] = {
        "ABS", "ACOS", "ACOSH", "E", "ASEN", "ASENH", "ATAN", "ATAN2", "ATANH", "MÉDIA", ".AVERAGEA", "COS",
        "COSH", "CONT.NÚM", "CONT.VALORES", "CONTAR.VAZIO", "CONT.SE", "DATA", "DIA", "MOEDA", "EXP",
        "FATORIAL", "INT", "SE", "LN", "LOG", "LOG10", "MÁXIMO", "MÍNIMO", "MOD", "MÊS", "NÃO", "AGORA",
        "ÍMPAR", "OU", "PI", "POTÊNCIA", "RADIANOS", "ALEATÓRIO", "ARRED", "ARREDONDAR.PARA.BAIXO",
        "ARREDONDAR.PARA.CIMA", "SINAL", "SEN", "SENH", "RAIZ", "SOMA", "SOMAQUAD", "TAN", "TANH", "TEMPO",
        "HOJE", "TRUNCAR", "ANO", "DIA.DA.SEMANA", "FALSO", "VERDADEIRO", "ARRUMAR", "PAR", "TETO",
        "ARREDMULTB", "CONCATENAR", "GRAUS", "DEF.NÚM.DEC", "HORA", "MINUTO", "SEGUNDO", "ÉLÓGICO", "ÉERRO",
        "ÉERROS", "É.NÃO.TEXTO", "ÉCÉL.VAZIA", "É.NÃO.DISP", "ÉNÚM", "ÉTEXTO", "NÚM.CARACT", "ESQUERDA",
        "DIREITA", "EXT.TEXTO", "MINÚSCULA", "MAIÚSCULA"};
    ASSERT_EQ(std::size(names), 81u);
    for (const char* name : names) EXPECT_TRUE(IsBuiltInFunction(engine, name)) << name;
    for (const char* name : {"SOMASE", "PROCV", "AVERAGEA", "MEDIA", "SOMA ", "CONCAT", "Concat"})
        EXPECT_FALSE(IsBuiltInFunction(engine, name)) << name;
}

TEST_F(Store, ScanFindsOnlyWhatItRecognises) {
    struct Case {
        const char* formula;
        bool uses;
    };
    // As the cases show, a custom call is found right after "=", after "(" or after a comma inside
    // a call. A call that follows "+" or ";", with or without a blank, is not found. Blanks around
    // the formula are allowed, and a name without parentheses does not count.
    const Case cases[] = {
        {"=RealizadoConsolidado(1;2;3)", true},
        {"  =RealizadoConsolidado(1;2;3)  ", true},
        {"=SOMA(RealizadoFilial(1;2;3;4))", true},
        {"=SE(A1>0,RealizadoFilial(1;2;3;4),0)", true},
        {"=REALIZADOFILIAL(1;2;3;4)", true},
        {"=SOMA(1;2)+SOMA(ARRED(RealizadoFilial(1;2;3;4);2))", true},
        {"=A1+RealizadoFilial(1;2;3;4)", false},
        {"=SE(A1>0; RealizadoFilial(1;2;3;4);0)", false},
        {"=SE(A1>0;RealizadoFilial(1;2;3;4);0)", false},
        {"=SOMA(A1:A3)", false},
        {"=RealizadoFilial", false},
        {"=", false},
        {"", false},
        {"=(RealizadoFilial(1))", true},
        {"=Desconhecida(1)", false},
        {"=x,RealizadoFilial(1)", false},  // the first candidate has no comma rule
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(UsesCustomFunction(engine, c.formula), c.uses);
    }
}

TEST_F(Store, SavesOneSectionPerCustomFormula) {
    // Only the custom call is saved, not the SOMA formula or the text cell. The section uses CRLF
    // line ends, a blank line closes it, and the header gives page, column and row: 0, 3, 12.
    wb.setCellText(0, 3, 12, "=RealizadoConsolidado(1;2;3)");
    wb.setCellText(0, 0, 0, "=SOMA(1;2)");
    wb.setCellText(0, 0, 1, "texto");
    EXPECT_EQ(SaveCustomFormulasToText(wb),
              "[Custom Function0]\r\nLine 0=0, 3, 12 =RealizadoConsolidado(1;2;3)\r\n\r\n");
    expectResumed();
}

TEST_F(Store, VisitsPagesThenColumnsThenRows) {
    // The cells are written out of order across two pages. The sections come back numbered 0 to 3
    // in page, column, row order, so (0,1,2) comes before (0,1,5) and page 1 comes last.
    wb.book().addPage();
    wb.setCellText(1, 0, 0, "=RealizadoFilial(1;2;3;4)");
    wb.setCellText(0, 2, 0, "=RealizadoFilial(5;6;7;8)");
    wb.setCellText(0, 1, 5, "=RealizadoConsolidado(1;2;3)");
    wb.setCellText(0, 1, 2, "=SOMA(RealizadoConsolidado(1;2;3))");
    const IniText ini = IniText::parse(SaveCustomFormulasToText(wb));
    ASSERT_EQ(ini.sections().size(), 4u);
    const char* expected[] = {"0, 1, 2 =SOMA(RealizadoConsolidado(1;2;3))", "0, 1, 5 =RealizadoConsolidado(1;2;3)",
                              "0, 2, 0 =RealizadoFilial(5;6;7;8)", "1, 0, 0 =RealizadoFilial(1;2;3;4)"};
    for (int n = 0; n < 4; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(ini.sections()[static_cast<std::size_t>(n)].name, "Custom Function" + std::to_string(n));
        EXPECT_EQ(ini.readString("Custom Function" + std::to_string(n), "Line 0", ""), expected[n]);
    }
}

TEST_F(Store, MultiLineFormulasSplitAtLineFeeds) {
    wb.setCellText(0, 0, 0, "=Concat(\"A\nB\";\"C\")");
    const std::string text = SaveCustomFormulasToText(wb);
    EXPECT_EQ(text, "[Custom Function0]\r\nLine 0=0, 0, 0 =Concat(\"A\r\nLine 1=B\";\"C\")\r\n\r\n");
    wb.clearCell(0, 0, 0);
    LoadCustomFormulasFromText(wb, text);
    EXPECT_EQ(edit(0, 0, 0), "=Concat(\"A\nB\";\"C\")");
}

TEST_F(Store, RoundTripRestoresEveryCustomFormula) {
    wb.book().addPage();
    const char* formulas[] = {"=RealizadoConsolidado(1;2;3)", "=SOMA(RealizadoFilial(B1;\"3.1\";2008;C1))*2",
                              "=Concat(A1:A3)", "=SE(A1>0;RealizadoFilial(1;2;3;4);0)"};
    int i = 0;
    // Formula i goes to page i % 2, column i, row 2*i, so the four land at (0,0,0), (1,1,2),
    // (0,2,4) and (1,3,6).
    for (const char* f : formulas) wb.setCellText(i % 2, i, 2 * i, f), ++i;
    const std::string text = SaveCustomFormulasToText(wb);
    sheet::Workbook restored(engine);
    restored.book().addPage();
    restored.book().addPage();
    LoadCustomFormulasFromText(restored, text);
    for (i = 0; i < 3; ++i) EXPECT_EQ(restored.cellEditText(i % 2, i, 2 * i), formulas[i]);
    // The scan does not see a custom call after ";", so that formula is not kept.
    EXPECT_EQ(restored.cellEditText(1, 3, 6), "");
    // After recalculation the first cell shows 3, RealizadoConsolidado's fixed figure. Saving the
    // restored workbook then reproduces the saved text exactly.
    restored.recalculate();
    EXPECT_EQ(restored.cellValue(0, 0, 0), Value(3.0));
    EXPECT_EQ(SaveCustomFormulasToText(restored), text);
}

TEST_F(Store, LoadStopsAtTheFirstMissingSection) {
    // Sections are read by number from 0. Custom Function2 is missing, so Custom Function3 is
    // never reached even though the text holds it.
    LoadCustomFormulasFromText(wb,
                               "[Custom Function0]\nLine 0=0, 0, 0 =RealizadoConsolidado(1;2;3)\n"
                               "[Custom Function1]\nLine 0=0, 0, 1 =RealizadoConsolidado(1;2;3)\n"
                               "[Custom Function3]\nLine 0=0, 0, 3 =RealizadoConsolidado(1;2;3)\n");
    EXPECT_TRUE(wb.book().page(0).hasFormula(0, 0));
    EXPECT_TRUE(wb.book().page(0).hasFormula(0, 1));
    EXPECT_FALSE(wb.book().page(0).hasFormula(0, 3));
    LoadCustomFormulasFromText(wb, "[Custom Function0]\n[Custom Function1]\nLine 0=0, 0, 4 =FiltroMes()\n");
    EXPECT_FALSE(wb.book().page(0).hasFormula(0, 4));  // an empty section ends the load
    expectResumed();
}

TEST_F(Store, EntriesAreCountedNotNumbered) {
    // Line 0, Line 2 and Line 3: three entries, so Lines 0 to 2 are read, the missing one as
    // four blanks.
    LoadCustomFormulasFromText(wb,
                               "[Custom Function0]\nLine 0=0, 1, 2 =Concat(\"x\nLine 2=y\")\nLine 3=ignored\n");
    EXPECT_EQ(edit(0, 1, 2), "=Concat(\"x\n    \ny\")");
}

TEST_F(Store, HeaderNumbersAllowBlanksAndAnyPage) {
    for (int p = 0; p < 12; ++p) wb.book().addPage();
    // Twelve pages are added to the first, so page 12 exists. The second header shows that blanks
    // around each number are accepted.
    LoadCustomFormulasFromText(wb, "[Custom Function0]\nLine 0=12, 3, 7 =RealizadoConsolidado(1;2;3)\n"
                                   "[Custom Function1]\nLine 0= 1 ,  2 , 3  =RealizadoConsolidado(1;2;3)\n");
    EXPECT_EQ(edit(12, 3, 7), "=RealizadoConsolidado(1;2;3)");
    EXPECT_EQ(edit(1, 2, 3), "=RealizadoConsolidado(1;2;3)");
}

TEST_F(Store, LoadFailuresKeepEarlierSectionsAndResumeUpdates) {
    struct Case {
        const char* id;
        const char* line0;
        const char* message;
    };
    // Section 0 loads first and each case breaks section 1. A bad number reports the offending
    // text in IntegerConversionError. A page past the workbook throws InvalidPageError. A bad
    // formula or a cell outside the page throws CalculationError.
    const Case cases[] = {
        {"missing key", nullptr, "'' is not a valid integer value"},
        {"no separator", "0 3 12 =X()", "'' is not a valid integer value"},
        {"letters", "a, 3, 12 =SOMA(1)", "'a' is not a valid integer value"},
        {"empty column", "0, , 12 =SOMA(1)", "'' is not a valid integer value"},
        {"no equals", "0, 3, 12 SOMA(1)", "'' is not a valid integer value"},
        {"fraction", "0, 3, 1.5 =SOMA(1)", "'1.5' is not a valid integer value"},
        {"overflow", "0, 99999999999, 1 =SOMA(1)", "'99999999999' is not a valid integer value"},
        {"page beyond", "5, 0, 0 =SOMA(1)", nullptr},
        {"bad formula", "0, 0, 0 =SOMA(", "t"},
        {"cell beyond the page", "0, 300, 0 =SOMA(1)", "t"},
        {"negative row", "0, 0, -1 =SOMA(1)", "t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        sheet::Workbook book(engine);
        book.book().addPage();
        // Section 0 always places a good formula at (9,9), so each case can check that work done
        // before the failure is kept.
        std::string text = "[Custom Function0]\nLine 0=0, 9, 9 =RealizadoConsolidado(1;2;3)\n[Custom Function1]\n";
        text += c.line0 ? std::string("Line 0=") + c.line0 + "\n" : "Line 1=x\n";
        try {
            LoadCustomFormulasFromText(book, text);
            ADD_FAILURE() << "no failure";
        } catch (const sheet::InvalidPageError&) {
            EXPECT_EQ(c.message, nullptr);
        } catch (const sheet::CalculationError& e) {
            EXPECT_STREQ(e.what(), c.message);
        } catch (const IntegerConversionError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_TRUE(book.book().page(0).hasFormula(9, 9));
        EXPECT_FALSE(book.book().isUpdating());
        EXPECT_FALSE(book.book().history().isSuspended());
        EXPECT_TRUE(book.book().autoRecalc());
    }
}

TEST_F(Store, EmptyWorkbookAndEmptyText) {
    // An empty workbook saves to empty text. Empty text, text with no sections, and a section
    // under another name all load nothing, so the plain cell keeps 5.
    EXPECT_EQ(SaveCustomFormulasToText(wb), "");
    wb.setCellText(0, 0, 0, "5");
    LoadCustomFormulasFromText(wb, "");
    LoadCustomFormulasFromText(wb, "garbage without sections\n[other]\nLine 0=0, 0, 0 =SOMA(1)\n");
    EXPECT_EQ(edit(0, 0, 0), "5");
}

TEST_F(Store, FileFormIsCodePageTextWithCrLf) {
    const auto path = tempFile("formulas.ini");
    wb.setCellText(0, 0, 0, "=Concat(\"Ação\";\"€\")");
    // The file has the same layout as the text form but is written in a single-byte code page
    // rather than UTF-8. Loading converts it back to the original formula.
    SaveCustomFormulas(&wb, path.string());
    EXPECT_EQ(fileBytes(path), "[Custom Function0]\r\nLine 0=0, 0, 0 =Concat(\"A\xE7\xE3o\";\"\x80\")\r\n\r\n");
    wb.clearCell(0, 0, 0);
    LoadCustomFormulas(&wb, path.string());
    EXPECT_EQ(edit(0, 0, 0), "=Concat(\"Ação\";\"€\")");

    // Saving replaces the file; a workbook without custom formulas leaves it empty.
    sheet::Workbook plain(engine);
    plain.book().addPage();
    SaveCustomFormulas(&plain, path.string());
    // A workbook without custom formulas leaves a file of zero bytes, and loading that file
    // changes nothing.
    EXPECT_EQ(fileBytes(path), "");
    LoadCustomFormulas(&plain, path.string());
    EXPECT_FALSE(plain.book().page(0).hasFormula(0, 0));
}

TEST_F(Store, FileFormCannotHoldOtherCharacters) {
    const auto path = tempFile("other.ini");
    wb.setCellText(0, 0, 0, "=Concat(\"中é\")");
    SaveCustomFormulas(&wb, path.string());
    // A character the code page cannot hold is written as "?" and stays "?" after loading, while é
    // survives the round trip.
    EXPECT_EQ(fileBytes(path), "[Custom Function0]\r\nLine 0=0, 0, 0 =Concat(\"?\xE9\")\r\n\r\n");
    LoadCustomFormulas(&wb, path.string());
    EXPECT_EQ(edit(0, 0, 0), "=Concat(\"?é\")");
}

TEST_F(Store, FileFormWithoutWorkbookOrFile) {
    const auto path = tempFile("absent.ini");
    std::filesystem::remove(path);
    // A null workbook or an empty path makes both calls do nothing, without throwing. No file is
    // created, and loading the missing file leaves the page empty.
    SaveCustomFormulas(nullptr, path.string());
    SaveCustomFormulas(&wb, "");
    EXPECT_FALSE(std::filesystem::exists(path));
    LoadCustomFormulas(&wb, path.string());
    LoadCustomFormulas(nullptr, path.string());
    EXPECT_EQ(wb.book().page(0).cellCount(), 0u);
}

TEST_F(Store, FileThatCannotBeWritten) {
    // The folder does not exist, so the file cannot be created. The error names the full path, and
    // the workbook keeps its formula and resumes updates.
    const auto dir = tempFile("no-such-dir") / "f.ini";
    wb.setCellText(0, 0, 0, "=RealizadoConsolidado(1;2;3)");
    try {
        SaveCustomFormulas(&wb, dir.string());
        ADD_FAILURE() << "no failure";
    } catch (const FileCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.string());
    }
    EXPECT_TRUE(wb.book().page(0).hasFormula(0, 0));
    expectResumed();
}

}  // namespace
}  // namespace pxr::formula_store

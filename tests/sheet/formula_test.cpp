#include <gtest/gtest.h>

#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/formula/formula_text.h"

namespace pxr::sheet {
namespace {

class FormulaText : public ::testing::Test {
protected:
    FormulaText() : wb(engine) {
        wb.book().addPage("Plan1");
        wb.book().addPage("Resumo Geral");
        const CustomFunctionDefinition defs[] = {
            {-3, "RealizadoConsolidado", [](FunctionHandler& h) { h.setNumber(1); }, 1, 3}};
        engine.registerFunctions(defs);
    }
    Engine engine;
    Workbook wb;
};

// Texts that print back exactly as written.
TEST_F(FormulaText, PrintsBackWhatWasWritten) {
    const char* cases[] = {
        "=1+2*3",
        "=(1+2)*3",
        "=-A1^2",
        "=50%",
        "=SOMA(A1:B3;$C$4;D$5:$E6)",
        "=SE(FALSO;1;)",
        "=SE(A1>0;\"diz \"\"oi\"\"\";\"\")",
        "='Resumo Geral'!B2+Plan1!C3:D4",
        "=A1:B2 B1:C3",
        "=#N/D",
        "=VERDADEIRO",
        "=VERDADEIRO()",
        "=RealizadoConsolidado(1;2;3)",
        "=Desconhecida(1;2)",
        "=NomeSolto",
        "=1 + 2",
        "= SOMA( 1; 2 )+3",
        "=1,5+0,25",
        "=A1&\"x\"<>B1",
        "=CONT.SE(A1:A9;\">=10\")",
        "=.AVERAGEA(A1:A3)",
        "=AGORA()",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const std::string printed = wb.formulaText(*wb.parse(text));
        // Blanks before ")" and ";" are not kept; everything else is.
        std::string expected = text;
        if (std::string(text) == "= SOMA( 1; 2 )+3") expected = "= SOMA( 1; 2)+3";
        EXPECT_EQ(printed, expected);
    }
}

TEST_F(FormulaText, NormalisesCaseNumbersAndRanges) {
    const std::pair<const char*, const char*> cases[] = {
        {"=soma(a1:b2)", "=SOMA(A1:B2)"},
        {"=realizadoconsolidado(1;2;3)", "=RealizadoConsolidado(1;2;3)"},
        {"=1.5", "=1,5"},
        {"=1,5E3", "=1500"},
        {"=B3:A1", "=B3:A1"},
        {"=verdadeiro", "=VERDADEIRO"},
        {"=#n/d", "=#N/D"},
        {"=$a$1", "=$A$1"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(wb.formulaText(*wb.parse(in)), out) << in;
}

TEST_F(FormulaText, CompilesToFileFormatTokens) {
    auto code = wb.parse("=SOMA(A1:B2;3)+SE(C1;1;2)*RealizadoConsolidado(1;2;3)");
    std::vector<Ptg> ptgs;
    for (const auto& t : code->tokens) ptgs.push_back(t.ptg);
    EXPECT_EQ(ptgs, (std::vector<Ptg>{Ptg::Area, Ptg::Int, Ptg::FuncVar, Ptg::Ref, Ptg::Int, Ptg::Int,
                                      Ptg::FuncVar, Ptg::Int, Ptg::Int, Ptg::Int, Ptg::FuncVar,
                                      Ptg::Mul, Ptg::Add}));
    EXPECT_EQ(code->tokens[2].function, 4);   // SUM
    EXPECT_EQ(code->tokens[2].argCount, 2);
    EXPECT_EQ(code->tokens[6].function, 1);   // IF
    EXPECT_EQ(code->tokens[10].function, -3);  // the custom function's token

    auto fixed = wb.parse("=ABS(-2)");
    EXPECT_EQ(fixed->tokens.back().ptg, Ptg::Func);
    EXPECT_EQ(fixed->tokens.back().function, 24);
    EXPECT_TRUE(wb.parse("=HOJE()+1")->isVolatile);
}

TEST_F(FormulaText, RejectsMalformedTexts) {
    const char* cases[] = {
        "=1+", "=(1", "=SOMA(1;2", "=\"aberto", "=1)", "=SE()", "=ABS(1;2)", "=Inexistente!A1",
        "=#XYZ", "=1 2", "=A1:", "='sem fim!A1", "=@", "=-SE,3A",
        // Beyond the largest number; names and functions starting with digits.
        "=1E+400", "=145E+45E+335", "=2024Q1", "=145E+,5", "=1X(2)",
    };
    for (const char* text : cases) EXPECT_THROW(wb.parse(text), FormulaSyntaxError) << text;
}

// Nesting is bounded (a clear error, never an exhausted stack); signs in a row are not.
TEST_F(FormulaText, NestingIsBoundedAndSignsRunFreely) {
    const auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text = "=";
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"(", ")"}, {"ABS(", ")"}, {"SOMA(1;", ")"}}) {
        SCOPED_TRACE(open);
        const std::string deepest = nested(64, open, close);
        EXPECT_EQ(wb.formulaText(*wb.parse(deepest)), deepest);
        EXPECT_THROW(wb.parse(nested(65, open, close)), FormulaSyntaxError);
        EXPECT_THROW(wb.parse(nested(100000, open, close)), FormulaSyntaxError);
    }
    EXPECT_THROW(wb.parse("=" + std::string(100000, '(')), FormulaSyntaxError);

    const std::string signs = "=" + std::string(100000, '-') + "+-2";
    EXPECT_EQ(wb.formulaText(*wb.parse(signs)), signs);
    wb.setCellText(0, 0, 0, signs);
    EXPECT_EQ(wb.cellValue(0, 0, 0), Value(-2.0));
    EXPECT_EQ(wb.formulaText(*wb.parse("=- -+ 3%")), "=- -+ 3%");
}

TEST(CellNames, ColumnsAndCells) {
    EXPECT_EQ(columnName(0), "A");
    EXPECT_EQ(columnName(25), "Z");
    EXPECT_EQ(columnName(26), "AA");
    EXPECT_EQ(columnName(255), "IV");
    EXPECT_EQ(columnIndex("iv"), 255);
    EXPECT_EQ(columnIndex("IW"), -1);
    int col = 0, row = 0;
    ASSERT_TRUE(parseCellName("AB3", col, row));
    EXPECT_EQ(col, 27);
    EXPECT_EQ(row, 2);
    ASSERT_TRUE(parseCellName("$B$12", col, row));
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, 11);
    EXPECT_FALSE(parseCellName("A0", col, row));
    EXPECT_FALSE(parseCellName("A65537", col, row));
    EXPECT_FALSE(parseCellName("1A", col, row));
}

}  // namespace
}  // namespace pxr::sheet

// End to end: a stored spreadsheet of the demo database is loaded, its custom formulas are
// put back from their text, the workbook is recalculated, and every figure is compared with
// what the ledger tables hold, computed here with plain SQL over the raw tables of the contract
// file (also when the workbook recalculates on a server loaded from that file).

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "demo_spreadsheets.h"
#include "planilha_fixture.h"
#include "pxr/db/statement.h"
#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/model/number_text.h"

namespace pxr::planilha {
namespace {

using sheet::Value;

class StoredSpreadsheet : public ::testing::Test {
protected:
    // The first column of the first row of a query on the contract file; null gives `missing`.
    Value sql(const std::string& text, const std::vector<std::pair<std::string, std::string>>& binds,
              Value missing = Value(0.0)) {
        db::StatementDef def{db::Control::Planilha, "Conferencia", db::StatementKind::Query, text, text, {}, {}};
        for (const auto& [name, value] : binds) def.variables.push_back(name);
        db::Query q(def, contractFile);
        for (const auto& [name, value] : binds) q.setVariable(name, value);
        q.open();
        const db::Field f = q.field("V");
        if (f.isNull()) return missing;
        if (f.type() == db::FieldType::String) return Value(f.asString());
        return Value(f.asDouble());
    }
    std::string text(const sheet::Workbook& wb, int col, int row) { return wb.cellEditText(0, col, row); }

    test::Deliverable d;
    std::shared_ptr<db::Session> contractFile = [] {
        auto session = db::Session::create();
        session->connect("demo/demo@" + test::demoDatabasePath().string());
        return session;
    }();
};

void expectFigure(const Value& actual, const Value& expected, const std::string& where) {
    if (expected.isNumber() && actual.isNumber()) {
        EXPECT_NEAR(actual.number(), expected.number(), 1e-6 * std::max(1.0, std::fabs(expected.number())))
            << where;
    } else {
        EXPECT_EQ(actual, expected) << where;
    }
}

constexpr const char* kAccount = "(cod_conta = :CONTA or cod_conta like :CONTA || '.%')";
constexpr const char* kMonth = "substr(data, 1, 7) = :ANO || '-' || substr('0' || :MES, -2)";
constexpr const char* kPeriod = "ano = :ANO and mes = :MES";

TEST_F(StoredSpreadsheet, ResultadoShowsTheLedgerFigures) {
    auto wb = d.openSpreadsheet(demo::kSpreadsheetResultado);
    wb->recalculate();

    // Every one of the 24 functions is called somewhere in the spreadsheet.
    std::set<std::string> called;
    wb->book().page(0).forEachFormula([&](int, int, const sheet::FormulaCode& code) {
        const std::string f = wb->formulaText(code);
        for (const auto& def : planilhaFunctionTable(d.engine, d.context))
            if (f.find(def.name + "(") != std::string::npos) called.insert(def.name);
    });
    EXPECT_EQ(called.size(), 24u);

    EXPECT_EQ(wb->cellValue(0, 1, 1), Value("3"));
    EXPECT_EQ(wb->cellValue(0, 1, 2), Value("2008"));
    EXPECT_EQ(wb->cellValue(0, 1, 3), Value("103,202"));
    EXPECT_EQ(wb->cellValue(0, 1, 4), Value("FILTROPLANILHA=SIM"));
    EXPECT_EQ(wb->cellValue(0, 1, 5), Value("202,104,103"));
    EXPECT_EQ(wb->cellValue(0, 3, 7), Value("Realizado"));
    EXPECT_EQ(wb->cellValue(0, 4, 7), Value("Orçado"));

    const std::pair<std::string, std::string> month{"MES", "3"}, year{"ANO", "2008"};
    int nonZero = 0;
    int rows = 0;
    for (int r = 8; wb->book().page(0).hasFormula(3, r); ++r, ++rows) {
        const std::string formula = text(*wb, 3, r);
        const std::string name = formula.substr(1, formula.find('(') - 1);
        const std::string where = sheet::cellName(3, r) + " " + formula;
        const std::pair<std::string, std::string> account{"CONTA", text(*wb, 1, r)}, cc{"CC", text(*wb, 0, r)},
            unit{"UN", text(*wb, 8, r)}, dept{"DEP", text(*wb, 9, r)}, sector{"SET", text(*wb, 10, r)},
            code{"COD", text(*wb, 1, r)},
            day{"DIA", sheet::numberToText(wb->cellValue(0, 2, r).isNumber() ? wb->cellValue(0, 2, r).number() : 0,
                                           sheet::Locale::enUS())};
        const std::string isoDay = "date('1899-12-30', '+' || :DIA || ' days')";
        Value expected;
        Value budget;
        const std::string lanc = std::string("select total(valor) v from lancamento where ") + kAccount + " and " + kMonth;
        const std::string orc = std::string("select total(valor) v from orcamento where ") + kAccount + " and " + kPeriod;
        if (name == "RealizadoCcusto") {
            const std::string and_cc = " and cod_centro_custo = :CC";
            expected = sql(lanc + and_cc, {account, month, year, cc});
            budget = sql(orc + and_cc, {account, month, year, cc});
            const int costCentre = std::stoi(cc.second);
            EXPECT_EQ(wb->cellValue(0, 6, r),
                      Value(sheet::numberToText(demo::indicatorTarget(costCentre, 2008), sheet::Locale::ptBR())))
                << where;
            EXPECT_EQ(wb->cellValue(0, 7, r), Value(demo::indicatorLabel(costCentre, 2008))) << where;
        } else if (name == "RealizadoOrg") {
            const std::string and_org = " and cod_unidade_negocio = :UN and cod_departamento = :DEP"
                                        " and cod_setor = :SET and cod_centro_custo = :CC";
            expected = sql(lanc + and_org, {account, month, year, unit, dept, sector, cc});
            budget = sql(orc + and_org, {account, month, year, unit, dept, sector, cc});
        } else if (name == "RealizadoFilial") {
            const std::pair<std::string, std::string> unitInA{"UN", cc.second};
            expected = sql(lanc + " and cod_unidade_negocio = :UN", {account, month, year, unitInA});
            budget = sql(orc + " and cod_unidade_negocio = :UN", {account, month, year, unitInA});
        } else if (name == "RealizadoConsolidado") {
            expected = sql(lanc, {account, month, year});
            budget = sql(orc, {account, month, year});
        } else if (name == "OrgParametroCcusto") {
            const std::string q = std::string(" from org_parametro_valor where cod_parametro = :COD and ") + kPeriod +
                                  " and cod_centro_custo = :CC";
            expected = sql("select valor v" + q, {code, month, year, cc});
            expectFigure(wb->cellValue(0, 7, r), sql("select valor_extenso v" + q, {code, month, year, cc}, Value("")),
                         where);
        } else if (name == "OrgParametro") {
            expected = sql(std::string("select total(valor) v from org_parametro_valor where cod_parametro = :COD and ") +
                               kPeriod,
                           {code, month, year});
        } else if (name == "SaldoContaCorrente" || name == "SaldoCaixa") {
            const std::string table = name == "SaldoCaixa" ? "caixa_saldo where cod_unidade_negocio"
                                                           : "conta_corrente_saldo where cod_conta_corrente";
            expected = sql("select saldo v from " + table + " = :COD and data <= " + isoDay +
                               " order by data desc limit 1",
                           {code, day});
        } else if (name == "SaldoReceberData" || name == "SaldoPagarData") {
            expected = sql("select total(valor) v from titulo where tipo = '" + std::string(name == "SaldoReceberData" ? "R" : "P") +
                               "' and cod_unidade_negocio = :COD and emissao <= " + isoDay +
                               " and (pagamento is null or pagamento > " + isoDay + ")",
                           {code, day});
        } else if (name == "SaldoReceberPeriodo" || name == "SaldoPagarPeriodo") {
            expected = sql("select total(valor) v from titulo where tipo = '" +
                               std::string(name == "SaldoReceberPeriodo" ? "R" : "P") +
                               "' and cod_unidade_negocio = :COD and vencimento between " + isoDay +
                               " and '2008-12-31' and (pagamento is null or pagamento > '2008-12-31')",
                           {code, day});
        } else {
            ADD_FAILURE() << "unexpected row " << where;
            continue;
        }
        expectFigure(wb->cellValue(0, 3, r), expected, where);
        if (!budget.isEmpty()) {
            expectFigure(wb->cellValue(0, 4, r), budget, where + " (orçado)");
            expectFigure(wb->cellValue(0, 5, r), Value(expected.number() - budget.number()), where + " (variação)");
        }
        if (expected.isNumber() && expected.number() != 0) ++nonZero;
    }
    EXPECT_EQ(rows, 30);
    EXPECT_GE(nonZero, 28);  // the figures are real ones, not a sheet of zeros
}

// The drill-down takes the cost centre, the accounts and the date from the first three cells
// a figure's formula refers to, ordered by column and row; the cell right of the account
// stays empty, since a list of accounts there would replace it.
TEST_F(StoredSpreadsheet, FigureCellsReferToCostCentreAccountAndDateInOrder) {
    auto wb = d.openSpreadsheet(demo::kSpreadsheetResultado);
    db::Query refs(db::Control::Planilha, "OracleDataSetRefFormula", d.context.Session);
    constexpr int kDateColumn = 11;
    int checked = 0;
    for (int r = 8; wb->book().page(0).hasFormula(3, r); ++r) {
        const std::string formula = wb->cellEditText(0, 3, r);
        if (formula.find("Ccusto(") == std::string::npos) continue;
        refs.close();
        refs.setVariable("P_FORMULA", formula);
        refs.open();
        for (int col : {0, 1, kDateColumn}) {
            ASSERT_FALSE(refs.eof()) << formula;
            EXPECT_EQ(refs.field("COLUNA").asInteger(), col) << formula;
            EXPECT_EQ(refs.field("LINHA").asInteger(), r) << formula;
            refs.next();
        }
        EXPECT_TRUE(wb->book().page(0).isEmpty(2, r)) << formula;
        ++checked;
    }
    EXPECT_EQ(checked, 15);
    // The date cell shows a date.
    EXPECT_EQ(wb->cellDisplayText(0, kDateColumn, 8), "01/03/2008");
}

TEST_F(StoredSpreadsheet, FiguresFollowTheFilter) {
    auto wb = d.openSpreadsheet(demo::kSpreadsheetResultado);
    wb->recalculate();
    const Value march = wb->cellValue(0, 3, 8);
    d.context.FilterMonth = "4";
    wb->recalculate();
    EXPECT_EQ(wb->cellValue(0, 1, 1), Value("4"));
    EXPECT_NE(wb->cellValue(0, 3, 8), march);
    d.context.FilterYear = "2007";
    wb->recalculate();
    EXPECT_EQ(wb->cellValue(0, 6, 8),
              Value(sheet::numberToText(demo::indicatorTarget(103, 2007), sheet::Locale::ptBR())));
}

TEST_F(StoredSpreadsheet, TheSecondSpreadsheetKeepsItsOwnFormulas) {
    auto wb = d.openSpreadsheet(demo::kSpreadsheetIndicadores);
    wb->recalculate();
    EXPECT_EQ(wb->cellValue(0, 1, 1), Value("2008"));
    const Value staff = wb->cellValue(0, 1, 11);
    ASSERT_TRUE(staff.isNumber());
    EXPECT_GT(staff.number(), 0);
    ASSERT_TRUE(wb->cellValue(0, 27, 2).isText());
    EXPECT_FALSE(wb->cellValue(0, 27, 2).text().empty());
}

}  // namespace
}  // namespace pxr::planilha

// The ledger value functions against a contract database whose package routines are
// replaced by ones that hand back the texts they receive.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/db/session.h"
#include "pxr/ledger_functions/ledger_functions.h"
#include "pxr/sheet/calc/workbook.h"
#include "scratch_folder.h"

namespace pxr::sheet {
void PrintTo(const Value& v, std::ostream* os) {
    switch (v.kind()) {
        case ValueKind::Number: *os << v.number(); break;
        case ValueKind::Text: *os << '"' << v.text() << '"'; break;
        case ValueKind::Error: *os << errorText(v.error()); break;
        default: *os << "(kind " << static_cast<int>(v.kind()) << ")";
    }
}
}  // namespace pxr::sheet

namespace pxr::ledger {
namespace {

using sheet::Value;

class Ledger : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = std::make_unique<pxr::test::ScratchFolder>("pxr-ledger-test");
        auto db = db::ContractDatabase::create(*dir_ / "ledger.db");
        db.addUser("U", "p", db::HashCost::Fast);
    }
    static void TearDownTestSuite() { dir_.reset(); }

    Ledger() : wb(engine) {
        for (const LedgerFunction& f : ledgerFunctions())
            definitions.push_back(ledgerDefinition(f, static_cast<std::uint8_t>(f.parameters.size()), slots, package));
        engine.registerFunctions(definitions);
        wb.book().addPage();
        reconnect();
    }

    // Routines are kept per session, so a redefined one is seen by a new session.
    void reconnect() {
        auto session = db::Session::create();
        session->connect("U/p@" + (*dir_ / "ledger.db").string());
        package.setSession(session);
    }

    // Replaces the routine of a function by one whose result is the SQL expression given.
    void answer(const LedgerFunction& f, const std::string& expression) {
        std::vector<std::string> names;
        for (const LedgerParameter& p : f.parameters) names.emplace_back(p.name);
        auto db = db::ContractDatabase::open(*dir_ / "ledger.db");
        db.defineRoutine({"ZGP.PKG_PLANILHA", std::string(f.routine),
                          f.result == ResultKind::Text ? db::RoutineKind::StringFunction
                                                       : db::RoutineKind::NumberFunction,
                          names, "select " + expression});
        reconnect();
    }
    void answer(std::string_view name, const std::string& expression) {
        answer(*findLedgerFunction(name), expression);
    }

    Value eval(const std::string& formula) {
        wb.setCellText(0, 0, 0, formula);
        return wb.cellValue(0, 0, 0);
    }

    static std::unique_ptr<pxr::test::ScratchFolder> dir_;
    sheet::Engine engine;
    ArgumentSlots slots;
    db::Package package;
    std::vector<sheet::CustomFunctionDefinition> definitions;
    sheet::Workbook wb;
};

std::unique_ptr<pxr::test::ScratchFolder> Ledger::dir_;

// Argument k (from 1) of a call is 10 + k; each parameter's routine answers with its own
// text, so the figure tells which argument reached which parameter.
TEST_F(Ledger, EachArgumentReachesItsParameterByName) {
    for (const LedgerFunction& f : ledgerFunctions()) {
        std::string call = "=" + std::string(f.name) + "(";
        for (std::size_t k = 0; k < f.parameters.size(); ++k) call += (k ? ";" : "") + std::to_string(11 + k);
        call += ")";
        for (std::size_t k = 0; k < f.parameters.size(); ++k) {
            SCOPED_TRACE(std::string(f.name) + " " + std::string(f.parameters[k].name));
            answer(f, ":" + std::string(f.parameters[k].name));
            const Value v = eval(call);
            if (f.result == ResultKind::Text) EXPECT_EQ(v, Value(std::to_string(11 + k)));
            else EXPECT_EQ(v, Value(static_cast<double>(11 + k)));
        }
    }
}

TEST_F(Ledger, ArgumentsArriveAsTexts) {
    // An empty text is bound as null, as the server takes it.
    answer("OrgParametroCCustoExtenso", "coalesce(:P_PARAMETRO, '') || '|' || coalesce(:P_MES, '') || '|' || "
                                        "coalesce(:P_ANO, '') || '|' || coalesce(:P_COD_CENTRO_CUSTO, '')");
    wb.setCellValue(0, 1, 0, Value("3.1"));
    wb.setCellText(0, 1, 1, "=2000+8");
    wb.setCellText(0, 1, 2, "=1/0");
    wb.setCellText(0, 2, 0, "a");
    wb.setCellText(0, 2, 1, "b");
    struct Case {
        const char* id;
        const char* formula;
        const char* expected;
    };
    const Case cases[] = {
        {"numbers in the locale's form", "=OrgParametroCCustoExtenso(1;1,5;2024;0,25)", "1|1,5|2024|0,25"},
        {"blanks kept", "=OrgParametroCCustoExtenso(\" 3 \";\"05\";\"2008 \";\"x\")", " 3 |05|2008 |x"},
        {"logical values", "=OrgParametroCCustoExtenso(VERDADEIRO;FALSO;1;2)", "VERDADEIRO|FALSO|1|2"},
        {"cells: text, computed, empty, error", "=OrgParametroCCustoExtenso(B1;B2;H9;B3)", "3.1|2008||#VALOR!"},
        {"a number in a cell", "=OrgParametroCCustoExtenso(B2/1000;1;2;3)", "2,008|1|2|3"},
        {"name in capitals", "=ORGPARAMETROCCUSTOEXTENSO(1;2;3;4)", "1|2|3|4"},
        {"extra leading arguments ignored", "=OrgParametroCCustoExtenso(9;8;1;2;3;4)", "1|2|3|4"},
        {"a range counts per cell", "=OrgParametroCCustoExtenso(9;C1:C2;4)", "9|a|b|4"},
        {"a range moves earlier arguments out", "=OrgParametroCCustoExtenso(8;9;C1:C2;4)", "9|a|b|4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(eval(c.formula), Value(c.expected));
    }
}

TEST_F(Ledger, MissingLeadingArgumentsAreEmptyNotLeftOver) {
    answer("RealizadoOrg", "1");
    answer("RealizadoConsolidado", "coalesce(length(:P_CONTA), 0) * 100 + coalesce(length(:P_MES), 0) * 10 + coalesce(length(:P_ANO), 0)");
    EXPECT_EQ(eval("=RealizadoOrg(\"conta\";\"mes\";\"ano\";1;2;3;4)"), Value(1.0));
    EXPECT_EQ(eval("=RealizadoConsolidado(\"2008\")"), Value(4.0));
    EXPECT_EQ(eval("=RealizadoConsolidado(\"01\";\"2008\")"), Value(24.0));
    EXPECT_EQ(eval("=RealizadoConsolidado()"), Value(0.0));
}

TEST_F(Ledger, NullResults) {
    answer("SaldoCaixa", "null");
    answer("OrgParametroCCustoExtenso", "null");
    EXPECT_EQ(eval("=SaldoCaixa(1;\"2008-01-01\")"), Value(0.0));
    EXPECT_EQ(eval("=OrgParametroCCustoExtenso(1;2;3;4)"), Value(""));
}

TEST_F(Ledger, EveryEvaluationCallsTheDatabase) {
    answer("SaldoContaCorrente", "(select count(*) from pxr_contrato)");
    EXPECT_EQ(eval("=SaldoContaCorrente(1001;\"2008-01-01\")"), Value(1.0));
    {
        auto db = db::ContractDatabase::open(*dir_ / "ledger.db");
        db.defineRoutine({"ZGP.PKG_PLANILHA", "PRC_EXTRA", db::RoutineKind::Procedure, {"P_X"},
                          "insert into pxr_contrato values (:P_X, 'x')"});
    }
    reconnect();
    std::vector<std::string> args = {"P_X", "k1"};
    package.callProcedure("PRC_EXTRA", args);
    wb.recalculate();
    EXPECT_EQ(wb.cellValue(0, 0, 0), Value(2.0));
}

TEST_F(Ledger, DatabaseErrorsReachTheRecalculation) {
    answer("RealizadoCcusto", "to_number(:P_COD_CENTRO_CUSTO)");
    wb.book().setAutoRecalc(false);
    wb.setCellText(0, 0, 1, "=RealizadoCcusto(1;2;3;\"abc\")");
    EXPECT_THROW(wb.recalculate(), db::Error);
    EXPECT_EQ(wb.cellDisplayText(0, 0, 1), "0");
    db::Package unbound;
    ArgumentSlots other;
    sheet::Engine second;
    const sheet::CustomFunctionDefinition d[] = {
        ledgerDefinition(*findLedgerFunction("SaldoCaixa"), 1, other, unbound)};
    second.registerFunctions(d);
    sheet::Workbook w(second);
    w.book().addPage();
    w.book().setAutoRecalc(false);
    w.setCellText(0, 0, 0, "=SaldoCaixa(1;2)");
    EXPECT_THROW(w.recalculate(), db::Error);
}

}  // namespace
}  // namespace pxr::ledger

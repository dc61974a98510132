// The package routines stored in the contract database, called through Package.

#include <gtest/gtest.h>

#include <cmath>

#include "demo_data.h"
#include "demo_fixture.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"

namespace pxr::db {
namespace {

using test::errorOf;

// A small ledger whose figures are known by hand, with traps for the account
// prefix ("3.10" is not under "3.1", "31" is not under "3").
class Ledger : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        path_ = new std::filesystem::path(test::scratchDirectory() / "ledger.db");
        ContractDatabase db = ContractDatabase::create(*path_);
        db.begin();
        db.addUser("U", "p", HashCost::Fast);
        db.addBusinessUnit(1, "Um");
        db.addBusinessUnit(2, "Dois");
        db.addDepartment(10, 1, "D10");
        db.addDepartment(20, 2, "D20");
        db.addSector(100, 10, "S100");
        db.addSector(101, 10, "S101");
        db.addSector(200, 20, "S200");
        db.addCostCentre(1001, 100, "C1001");
        db.addCostCentre(1002, 101, "C1002");
        db.addCostCentre(2001, 200, "C2001");
        for (const char* account : {"3", "3.1", "3.1.01", "3.1.02", "3.10", "31"})
            db.addAccount(account, account);
        const Posting postings[] = {
            {"2008-03-05", "3.1.01", 1, 10, 100, 1001, 100, "", ""}, {"2008-03-20", "3.1.02", 1, 10, 100, 1001, 50, "", ""},
            {"2008-03-10", "3.1.01", 1, 10, 101, 1002, 30, "", ""},  {"2008-03-11", "3.10", 1, 10, 100, 1001, 7, "", ""},
            {"2008-03-12", "31", 1, 10, 100, 1001, 1000, "", ""},    {"2008-04-01", "3.1.01", 1, 10, 100, 1001, 9, "", ""},
            {"2007-03-01", "3.1.01", 1, 10, 100, 1001, 11, "", ""},  {"2008-03-15", "3.1.01", 2, 20, 200, 2001, 200, "", ""},
        };
        for (const Posting& p : postings)
            db.addPosting(p);
        db.addBudget({2008, 3, "3.1.01", 1001, 120});
        db.addBudget({2008, 3, "3.1.02", 1001, 40});
        db.addBudget({2008, 3, "3.1.01", 2001, 210});
        db.addParameter(1, "Funcionários");
        db.setParameterValue(1, 2008, 3, 1001, 10, "dez");
        db.setParameterValue(1, 2008, 3, 1002, 5, "Maria Souza");
        db.addCurrentAccountBalance(77, "2008-03-01", 500);
        db.addCurrentAccountBalance(77, "2008-03-05", 700);
        db.addCashBalance(1, "2008-03-02", 55.5);
        db.addOpenItem({'R', 1, "2008-03-01", "2008-03-31", "2008-04-02", 100});
        db.addOpenItem({'R', 1, "2008-03-10", "2008-04-30", std::nullopt, 40});
        db.addOpenItem({'P', 1, "2008-03-05", "2008-03-20", "2008-03-20", 70});
        db.addOpenItem({'R', 2, "2008-03-01", "2008-03-31", std::nullopt, 999});
        db.commit();
    }
    static void TearDownTestSuite() { delete path_; }

    void SetUp() override
    {
        session_ = Session::create();
        session_->connect(test::logonFor(*path_, "u", "p"));
        package_.setSession(session_);
    }

    std::optional<double> number(std::string_view routine, std::vector<std::string> args)
    {
        return package_.callNumberFunction(routine, args);
    }

    static std::filesystem::path* path_;
    std::shared_ptr<Session> session_;
    Package package_;
};

std::filesystem::path* Ledger::path_ = nullptr;

struct LedgerCase {
    const char* id;
    const char* routine;
    std::vector<std::string> args;
    std::optional<double> expected;
};

TEST_F(Ledger, FunctionsComputeTheirFigures)
{
    const LedgerCase cases[] = {
        {"cc_branch", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, 150},
        {"cc_root", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, 157},
        {"cc_leaf", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3.1.01", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, 100},
        {"cc_sibling_prefix", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "31", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, 1000},
        {"cc_other", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1002"}, 30},
        {"cc_padded_texts", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3.1", "P_MES", "03", "P_ANO", " 2008 ", "P_COD_CENTRO_CUSTO", "1001,0"}, 150},
        {"cc_no_data", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3.1", "P_MES", "5", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, std::nullopt},
        {"cc_empty_month", "FNC_REALIZADO_CCUSTO", {"P_CONTA", "3.1", "P_MES", "", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, std::nullopt},
        {"named_any_order", "FNC_REALIZADO_CCUSTO", {"P_COD_CENTRO_CUSTO", "1001", "P_ANO", "2008", "p_mes", "4", "P_CONTA", "3"}, 9},
        {"filial_1", "FNC_REALIZADO_FILIAL", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", "1"}, 180},
        {"filial_2", "FNC_REALIZADO_FILIAL", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", "2"}, 200},
        {"consolidado", "FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008"}, 380},
        {"consolidado_root", "FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008"}, 387},
        {"consolidado_2007", "FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2007"}, 11},
        {"org", "FNC_REALIZADO_ORG", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", "1", "P_COD_DEPARTAMENTO", "10", "P_COD_SETOR", "100", "P_COD_CENTRO_CUSTO", "1001"}, 150},
        {"org_wrong_sector", "FNC_REALIZADO_ORG", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", "1", "P_COD_DEPARTAMENTO", "10", "P_COD_SETOR", "101", "P_COD_CENTRO_CUSTO", "1001"}, std::nullopt},
        {"orcado_cc", "FNC_ORCADO_CCUSTO", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"}, 160},
        {"orcado_filial", "FNC_ORCADO_FILIAL", {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", "2"}, 210},
        {"orcado_consolidado", "FNC_ORCADO_CONSOLIDADO", {"P_CONTA", "3.1.01", "P_MES", "3", "P_ANO", "2008"}, 330},
        {"orcado_org", "FNC_ORCADO_ORG", {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", "1", "P_COD_DEPARTAMENTO", "10", "P_COD_SETOR", "100", "P_COD_CENTRO_CUSTO", "1001"}, 160},
        {"parametro", "FNC_ORG_PARAMETRO", {"P_PARAMETRO", "1", "P_MES", "3", "P_ANO", "2008"}, 15},
        {"parametro_cc", "FNC_ORG_PARAMETRO_CCUSTO", {"P_PARAMETRO", "1", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1002"}, 5},
        {"parametro_unknown", "FNC_ORG_PARAMETRO", {"P_PARAMETRO", "9", "P_MES", "3", "P_ANO", "2008"}, std::nullopt},
        {"ccorrente_between", "FNC_SALDO_CCORRENTE_DIA", {"P_COD_CONTA", "77", "P_DATA_SALDO", "04/03/2008"}, 500},
        {"ccorrente_serial", "FNC_SALDO_CCORRENTE_DIA", {"P_COD_CONTA", "77", "P_DATA_SALDO", "39512"}, 700},
        {"ccorrente_iso", "FNC_SALDO_CCORRENTE_DIA", {"P_COD_CONTA", "77", "P_DATA_SALDO", "2008-12-31"}, 700},
        {"ccorrente_before", "FNC_SALDO_CCORRENTE_DIA", {"P_COD_CONTA", "77", "P_DATA_SALDO", "28/02/2008"}, std::nullopt},
        {"caixa", "FNC_SALDO_CAIXA_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "10/03/2008"}, 55.5},
        {"receber_open", "FNC_SALDO_RECEBER_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "15/03/2008"}, 140},
        {"receber_day_before_payment", "FNC_SALDO_RECEBER_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "01/04/2008"}, 140},
        {"receber_paid", "FNC_SALDO_RECEBER_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "02/04/2008"}, 40},
        {"receber_before_issue", "FNC_SALDO_RECEBER_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "28/02/2008"}, 0},
        {"pagar_open", "FNC_SALDO_PAGAR_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "19/03/2008"}, 70},
        {"pagar_paid", "FNC_SALDO_PAGAR_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "20/03/2008"}, 0},
        {"receber_periodo_march", "FNC_SALDO_RECEBER_PERIODO", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_INICIO", "01/03/2008", "P_DATA_FIM", "31/03/2008"}, 100},
        {"receber_periodo_april", "FNC_SALDO_RECEBER_PERIODO", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_INICIO", "01/04/2008", "P_DATA_FIM", "30/04/2008"}, 40},
        {"pagar_periodo_paid", "FNC_SALDO_PAGAR_PERIODO", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_INICIO", "01/03/2008", "P_DATA_FIM", "31/03/2008"}, 0},
    };
    for (const LedgerCase& c : cases) {
        SCOPED_TRACE(c.id);
        std::optional<double> result;
        ASSERT_NO_THROW(result = number(c.routine, c.args));
        EXPECT_EQ(result, c.expected);
    }
}

TEST_F(Ledger, StringFunctionGivesTextOrNull)
{
    const std::vector<std::string> known = {"P_PARAMETRO", "1", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1002"};
    EXPECT_EQ(package_.callStringFunction("FNC_ORG_PARAM_CCUSTO_EXTENSO", known), "Maria Souza");
    const std::vector<std::string> unknown = {"P_PARAMETRO", "1", "P_MES", "4", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1002"};
    EXPECT_EQ(package_.callStringFunction("FNC_ORG_PARAM_CCUSTO_EXTENSO", unknown), std::nullopt);
}

TEST_F(Ledger, MonthlyTotalsFollowPostingChanges)
{
    const auto copy = test::scratchDirectory() / "ledger-copy.db";
    std::filesystem::copy_file(*path_, copy);
    session_->connect(test::logonFor(copy, "u", "p"));
    auto run = [&](const char* sql) {
        Command(StatementDef{Control::Planilha, "Ajuste", StatementKind::Block, "", sql, {}, {}}, session_).execute();
    };
    const std::vector<std::string> args = {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "1001"};
    run("update lancamento set valor = 60 where valor = 50");
    EXPECT_EQ(package_.callNumberFunction("FNC_REALIZADO_CCUSTO", args), 160);
    run("update lancamento set data = '2008-04-20' where valor = 60");
    EXPECT_EQ(package_.callNumberFunction("FNC_REALIZADO_CCUSTO", args), 100);
    run("delete from lancamento where valor = 100");
    EXPECT_EQ(package_.callNumberFunction("FNC_REALIZADO_CCUSTO", args), 0);
}

TEST_F(Ledger, CallFailuresCarryClearMessages)
{
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { number("FNC_REALIZADO_CCUSTO", {"P_CONTA", "3", "P_MES"}); },
         "ZGP.PKG_PLANILHA.FNC_REALIZADO_CCUSTO: a lista de parâmetros deve alternar nomes e valores (número par de elementos)"},
        {[&] { number("FNC_NADA", {}); }, "ZGP.PKG_PLANILHA.FNC_NADA: rotina inexistente"},
        {[&] { number("FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008", "P_X", "1"}); },
         "ZGP.PKG_PLANILHA.FNC_REALIZADO_CONSOLIDADO: parâmetro desconhecido: P_X"},
        {[&] { number("FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3", "P_MES", "3"}); },
         "ZGP.PKG_PLANILHA.FNC_REALIZADO_CONSOLIDADO: parâmetro não informado: P_ANO"},
        {[&] { number("PRC_INSERE_FILTROS", {"P_PLANILHA_ID", "1"}); },
         "ZGP.PKG_PLANILHA.PRC_INSERE_FILTROS: a rotina não é do tipo chamado (procedimento ou função)"},
        {[&] { number("FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3", "P_MES", "mar", "P_ANO", "2008"}); },
         "ZGP.PKG_PLANILHA.FNC_REALIZADO_CONSOLIDADO: número inválido: 'mar'"},
        {[&] { number("FNC_SALDO_CAIXA_DIA", {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", "31/02/2008"}); },
         "ZGP.PKG_PLANILHA.FNC_SALDO_CAIXA_DIA: data inválida: '31/02/2008'"},
    };
    for (const auto& [call, message] : cases)
        EXPECT_EQ(errorOf(call), message);
    const std::vector<std::string> procedureArgs = {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008"};
    EXPECT_THROW(package_.callProcedure("FNC_REALIZADO_CONSOLIDADO", procedureArgs), Error);
    // The session stays usable after failures.
    EXPECT_EQ(number("FNC_REALIZADO_CONSOLIDADO", {"P_CONTA", "3.1", "P_MES", "3", "P_ANO", "2008"}), 380);
}

TEST(StoredRoutines, BrokenRoutinesFailWithTheDatabaseMessage)
{
    const auto path = test::scratchDirectory() / "routines.db";
    {
        ContractDatabase db = ContractDatabase::create(path);
        db.addUser("U", "p", HashCost::Fast);
        db.defineRoutine({"ZGP.PKG_PLANILHA", "FNC_QUEBRADA", RoutineKind::NumberFunction, {"P_A"},
                          "select valor from tabela_que_nao_existe where a = :P_A"});
        db.defineRoutine({"ZGP.PKG_PLANILHA", "FNC_SEM_PARAMETRO", RoutineKind::NumberFunction, {"P_A"},
                          "select :P_B"});
        db.defineRoutine({"ZGP.OUTRO_PKG", "FNC_TEXTO", RoutineKind::StringFunction, {"P_A"},
                          "select 'eco: ' || :P_A"});
        db.defineRoutine({"ZGP.PKG_PLANILHA", "PRC_METADE", RoutineKind::Procedure, {"P_A"},
                          "insert into planilha_filtro_temp (filtro) values ('primeira');"
                          " insert into planilha_filtro_temp (filtro) values (to_number(:P_A))"});
    }
    auto session = Session::create();
    session->connect("u/p@" + path.string());
    Package package(session);
    const std::vector<std::string> args = {"P_A", "1"};
    EXPECT_EQ(errorOf([&] { package.callNumberFunction("FNC_QUEBRADA", args); }),
              "ZGP.PKG_PLANILHA.FNC_QUEBRADA: no such table: tabela_que_nao_existe");
    EXPECT_THROW(package.callNumberFunction("FNC_SEM_PARAMETRO", args), Error);

    // A procedure that fails half-way leaves nothing of its work behind.
    const std::vector<std::string> bad = {"P_A", "x"};
    EXPECT_EQ(errorOf([&] { package.callProcedure("PRC_METADE", bad); }),
              "ZGP.PKG_PLANILHA.PRC_METADE: número inválido: 'x'");
    Query filters(catalogueStatement(Control::Planilha, "OracleDataSetFiltros"), session);
    filters.open();
    EXPECT_EQ(filters.recordCount(), 0u);
    const std::vector<std::string> good = {"P_A", "2"};
    package.callProcedure("PRC_METADE", good);
    filters.open();
    EXPECT_EQ(filters.recordCount(), 2u);

    package.setPackageName("zgp.outro_pkg");
    const std::vector<std::string> quote = {"p_a", "it's; --"};
    EXPECT_EQ(package.callStringFunction("fnc_texto", quote), "eco: it's; --");
}

// On the demo database the levels agree: the company is the sum of its units,
// and a unit the sum of its cost centres.
TEST(DemoLedger, LevelsAddUp)
{
    auto session = test::demoSession();
    Package package(session);
    Session::ReadBatch batch(*session);
    for (const char* account : {"3", "3.1", "4", "5.1.01"}) {
        for (int month : {1, 6, 12}) {
            SCOPED_TRACE(std::string(account) + " " + std::to_string(month));
            const std::string m = std::to_string(month);
            const std::vector<std::string> company = {"P_CONTA", account, "P_MES", m, "P_ANO", "2008"};
            const double consolidated = package.callNumberFunction("FNC_REALIZADO_CONSOLIDADO", company).value_or(0);
            double units = 0;
            for (const char* unit : {"1", "2", "3"}) {
                const std::vector<std::string> args = {"P_CONTA", account, "P_MES", m, "P_ANO", "2008", "P_COD_UNIDADE_NEGOCIO", unit};
                units += package.callNumberFunction("FNC_REALIZADO_FILIAL", args).value_or(0);
            }
            double centres = 0;
            for (int cc : {101, 102, 103, 104, 105, 106, 201, 202, 203, 301, 302, 303}) {
                const std::vector<std::string> args = {"P_CONTA", account, "P_MES", m, "P_ANO", "2008", "P_COD_CENTRO_CUSTO", std::to_string(cc)};
                centres += package.callNumberFunction("FNC_REALIZADO_CCUSTO", args).value_or(0);
            }
            EXPECT_GT(std::fabs(consolidated), 1000.0);
            EXPECT_NEAR(units, consolidated, 0.01);
            EXPECT_NEAR(centres, consolidated, 0.01);
            const std::vector<std::string> budget = {"P_CONTA", account, "P_MES", m, "P_ANO", "2008"};
            const double budgeted = package.callNumberFunction("FNC_ORCADO_CONSOLIDADO", budget).value_or(0);
            EXPECT_NEAR(budgeted / consolidated, 1.0, 0.25) << "budgets are plausible against actuals";
        }
    }
}

} // namespace
} // namespace pxr::db

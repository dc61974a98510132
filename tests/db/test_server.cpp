// What only a database server has: logon through a data source, sessions of
// their own, dropped connections, and the same figures as the contract file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "demo_fixture.h"
#include "postgres_load.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/error.h"
#include "pxr/db/package.h"
#include "pxr/db/statement.h"

namespace pxr::db {
namespace {

using enum Control;
using test::errorOf;

class ServerOnly : public testing::Test {
protected:
    void SetUp() override
    {
        if (test::testBackend() != test::TestBackend::Postgres)
            GTEST_SKIP() << "runs on the throwaway PostgreSQL server (label postgres)";
    }

    // The server's administrator, for looking at the server from outside a session.
    static std::shared_ptr<Session> adminSession()
    {
        auto session = Session::create();
        session->connect("pxr_admin/x@odbc:DSN=pxr");
        return session;
    }

    static std::int64_t count(const std::shared_ptr<Session>& session, const std::string& sql)
    {
        Query q(StatementDef{Planilha, "Contagem", StatementKind::Query, "", sql, {}, {}}, session);
        q.open();
        return q.field("N").asInteger();
    }
};

TEST_F(ServerOnly, LogonNamesADataSourceAndTheServersOwnUser)
{
    for (const std::string logon : {"demo/demo@pxr", "DEMO/demo@odbc:pxr", "demo/demo@odbc:DSN=pxr",
                                    "demo/demo@\"odbc:DSN=pxr;Database=pxr\""}) {
        auto session = Session::create();
        ASSERT_NO_THROW(session->connect(logon)) << logon;
        EXPECT_EQ(session->dialect(), Dialect::Postgres) << logon;
        EXPECT_EQ(session->userName(), "DEMO") << logon;
    }
}

// Test programs running side by side load their contract files into one server at the same
// time; the users' roles, shared by every database of the server, are set up by one load at a
// time.
TEST_F(ServerOnly, ContractFilesLoadSideBySide)
{
    test::demoSession(); // the roles exist: every load below changes them
    constexpr int kLoads = 4;
    const std::string tag = "pxr_side_" + std::to_string(::getpid()) + "_";
    std::vector<std::string> failures(kLoads);
    std::vector<std::thread> loads;
    for (int i = 0; i < kLoads; ++i) {
        demo::runPsql(test::serverAdminConninfo(), "create database " + tag + std::to_string(i) + ";\n");
        loads.emplace_back([&, i] {
            try {
                static const demo::ServerUser users[] = {{"DEMO", "demo"}, {"GESTOR", "gestor"}};
                demo::loadIntoPostgres(test::demoDatabasePath(), test::serverAdminConninfo(tag + std::to_string(i)), users);
            } catch (const Error& e) {
                failures[i] = e.what();
            }
        });
    }
    for (std::thread& load : loads)
        load.join();
    for (int i = 0; i < kLoads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(failures[i], "");
        auto session = Session::create();
        EXPECT_NO_THROW(session->connect("gestor/gestor@odbc:DSN=pxr;Database=" + tag + std::to_string(i)));
    }
}

// psql stops reading a script at its first error; a load failing that way in one thread is an
// error of that load and leaves the loads of other threads, and the program, running.
TEST_F(ServerOnly, ScriptsStoppedByTheirFirstErrorFailInEachThread)
{
    std::string script = "select 1/0;\n";
    while (script.size() < (1 << 20))
        script += "select 1;\n";
    constexpr int kThreads = 4;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            for (int run = 0; run < 5; ++run) {
                try {
                    demo::runPsql(test::serverAdminConninfo(), script);
                    failures[i] += "(no error)";
                } catch (const Error& e) {
                    if (std::string(e.what()).find("division by zero") == std::string::npos)
                        failures[i] += e.what();
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(failures[i], "") << i;
}

TEST_F(ServerOnly, FailedLogonReportsTheServersMessage)
{
    struct Case {
        std::string logon;
        std::string message;
    };
    const Case cases[] = {
        {"demo/wrong@pxr", "password authentication failed for user \"demo\""},
        {"nobody/x@pxr", "password authentication failed for user \"nobody\""},
        {"demo/demo@odbc:DSN=pxr;Database=sem_banco", "database \"sem_banco\" does not exist"},
        {"demo/demo@fonte_inexistente", "Data source name not found"},
        {"demo/demo@odbc:", "banco de dados desconhecido: odbc:"},
    };
    for (const Case& c : cases) {
        auto session = Session::create();
        EXPECT_NE(errorOf([&] { session->connect(c.logon); }).find(c.message), std::string::npos) << c.logon;
        EXPECT_FALSE(session->isConnected());
    }
    try {
        Session::create()->connect("demo/wrong@pxr");
    } catch (const Error& e) {
        EXPECT_EQ(e.state().size(), 5u) << "the driver's SQL state comes with the message";
    }
}

TEST_F(ServerOnly, FilterTableIsPrivateAndGoesWithTheSession)
{
    auto admin = adminSession();
    const std::string tables =
        "select count(*) n from pg_class c join pg_namespace s on s.oid = c.relnamespace "
        "where c.relname = 'planilha_filtro_temp' and s.nspname like 'pg_temp%'";
    const std::int64_t before = count(admin, tables);
    {
        auto session = test::demoSession();
        Package package(session);
        const std::vector<std::string> insert = {"P_PLANILHA_ID", "51"};
        package.callProcedure("PRC_INSERE_FILTROS", insert);
        EXPECT_EQ(count(session, "select count(*) n from planilha_filtro_temp"), 4);
        EXPECT_EQ(count(test::demoSession(), "select count(*) n from planilha_filtro_temp"), 0);
    }
    // The server drops a session's temporary table as the session ends.
    std::int64_t after = count(admin, tables);
    for (int i = 0; i < 100 && after > before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        after = count(admin, tables);
    }
    EXPECT_EQ(after, before);
}

TEST_F(ServerOnly, DroppedConnectionFailsClearlyAndANewLogonConnects)
{
    auto session = test::demoSession();
    const std::int64_t pid = count(session, "select pg_backend_pid() n");
    auto admin = adminSession();
    EXPECT_EQ(count(admin, "select count(*) n from (select pg_terminate_backend(" + std::to_string(pid) + ")) t"), 1);

    Package package(session);
    const std::vector<std::string> args = {"P_CONTA", "3", "P_MES", "3", "P_ANO", "2008"};
    std::string message;
    for (int i = 0; i < 100 && message.empty(); ++i) {
        try {
            package.callNumberFunction("FNC_REALIZADO_CONSOLIDADO", args);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } catch (const Error& e) {
            message = e.what();
        }
    }
    EXPECT_EQ(message.rfind("ZGP.PKG_PLANILHA.FNC_REALIZADO_CONSOLIDADO: ", 0), 0u) << message;
    EXPECT_GT(message.size(), std::string_view("ZGP.PKG_PLANILHA.FNC_REALIZADO_CONSOLIDADO: ").size());

    session->connect(test::demoLogon());
    EXPECT_TRUE(package.callNumberFunction("FNC_REALIZADO_CONSOLIDADO", args).has_value());
}

TEST_F(ServerOnly, LargeBlobsAndTextsAreReadWholeAndNullsStayNull)
{
    const auto copy = test::scratchDirectory() / "blobs.db";
    std::filesystem::copy_file(test::demoDatabasePath(), copy);
    auto session = Session::create();
    session->connect(test::logonFor(copy, "demo", "demo"));
    Command(StatementDef{Planilha, "Guardar", StatementKind::Block, "",
                         "insert into v$planilha_abas values (51, 7, 2008, 0, decode(repeat('00ff41', 100000), "
                         "'hex')); insert into v$planilha_abas values (51, 8, 2008, 0, null); update v$planilha set "
                         "planilha_formulas = repeat('[F1]' || chr(10) || 'formula=Ação()' || chr(10), 20000) where "
                         "planilha_id = 7",
                         {}, {}},
            session)
        .execute();
    Query tab(catalogueStatement(Planilha, "OracleDataSetPlanilhaAbasBlob"), session);
    tab.setVariable("PLANILHA_ID", "51");
    tab.setVariable("ANO", "2008");
    tab.setVariable("COD_CENTRO_CUSTO", "0");
    tab.setVariable("MES", "7");
    tab.open();
    const Bytes& bytes = tab.field("PLANILHA_VALORES").asBytes();
    ASSERT_EQ(bytes.size(), 300000u);
    EXPECT_EQ(bytes[0], std::byte{0x00});
    EXPECT_EQ(bytes[1], std::byte{0xff});
    EXPECT_EQ(bytes[299999], std::byte{0x41});
    tab.setVariable("MES", "8");
    tab.open();
    EXPECT_TRUE(tab.field("PLANILHA_VALORES").isNull());

    Query planilha(catalogueStatement(Planilha, "OracleDataSetPlanilhaBlob"), session);
    planilha.setVariable("PLANILHA_ID", "7");
    planilha.open();
    const std::string formulas = planilha.field("PLANILHA_FORMULAS").asString();
    const std::string section = "[F1]\nformula=Ação()\n";
    ASSERT_EQ(formulas.size(), 20000u * section.size());
    EXPECT_EQ(formulas.substr(formulas.size() - section.size()), section);
}

// Every ledger routine gives the same figure on the server as on the file the
// server's data came from.
TEST_F(ServerOnly, LedgerFiguresEqualThoseOfTheContractFile)
{
    auto file = Session::create();
    file->connect("demo/demo@" + test::demoDatabasePath().string());
    Package onFile(file);
    Package onServer(test::demoSession());

    std::vector<std::pair<std::string, std::vector<std::string>>> calls;
    for (const char* account : {"3", "3.1", "4", "5.1.01", "9"}) {
        for (const char* month : {"1", "6", "12"}) {
            const std::vector<std::string> period = {"P_CONTA", account, "P_MES", month, "P_ANO", "2008"};
            for (const char* kind : {"REALIZADO", "ORCADO"}) {
                const std::string prefix = std::string("FNC_") + kind + "_";
                calls.push_back({prefix + "CONSOLIDADO", period});
                auto unit = period;
                unit.insert(unit.end(), {"P_COD_UNIDADE_NEGOCIO", "2"});
                calls.push_back({prefix + "FILIAL", unit});
                auto centre = period;
                centre.insert(centre.end(), {"P_COD_CENTRO_CUSTO", "101"});
                calls.push_back({prefix + "CCUSTO", centre});
                auto org = centre;
                org.insert(org.end(), {"P_COD_UNIDADE_NEGOCIO", "1", "P_COD_DEPARTAMENTO", "10", "P_COD_SETOR", "100"});
                calls.push_back({prefix + "ORG", org});
            }
        }
    }
    for (const char* parameter : {"1", "2", "3"}) {
        calls.push_back({"FNC_ORG_PARAMETRO", {"P_PARAMETRO", parameter, "P_MES", "5", "P_ANO", "2008"}});
        calls.push_back({"FNC_ORG_PARAMETRO_CCUSTO",
                         {"P_PARAMETRO", parameter, "P_MES", "5", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "101"}});
    }
    for (const char* day : {"15/03/2007", "31/12/2008", "39600", "2008-06-30"}) {
        calls.push_back({"FNC_SALDO_CCORRENTE_DIA", {"P_COD_CONTA", "1", "P_DATA_SALDO", day}});
        for (const char* routine : {"FNC_SALDO_CAIXA_DIA", "FNC_SALDO_RECEBER_DIA", "FNC_SALDO_PAGAR_DIA"})
            calls.push_back({routine, {"P_COD_UNIDADE_NEGOCIO", "1", "P_DATA_SALDO", day}});
    }
    for (const char* routine : {"FNC_SALDO_RECEBER_PERIODO", "FNC_SALDO_PAGAR_PERIODO"})
        calls.push_back({routine, {"P_COD_UNIDADE_NEGOCIO", "2", "P_DATA_INICIO", "01/01/2008", "P_DATA_FIM",
                                   "30/06/2008"}});

    int nonEmpty = 0;
    for (const auto& [routine, args] : calls) {
        SCOPED_TRACE(routine + " " + args[1] + " " + args[3]);
        const auto expected = onFile.callNumberFunction(routine, args);
        const auto figure = onServer.callNumberFunction(routine, args);
        ASSERT_EQ(figure.has_value(), expected.has_value());
        if (expected) {
            EXPECT_NEAR(*figure, *expected, 1e-9 * std::max(1.0, std::fabs(*expected)));
            nonEmpty += *expected != 0;
        }
    }
    EXPECT_GT(nonEmpty, static_cast<int>(calls.size()) / 3) << "the comparison sees real figures";

    const std::vector<std::string> text = {"P_PARAMETRO", "1", "P_MES", "5", "P_ANO", "2008", "P_COD_CENTRO_CUSTO", "101"};
    EXPECT_EQ(onServer.callStringFunction("FNC_ORG_PARAM_CCUSTO_EXTENSO", text),
              onFile.callStringFunction("FNC_ORG_PARAM_CCUSTO_EXTENSO", text));
}

} // namespace
} // namespace pxr::db

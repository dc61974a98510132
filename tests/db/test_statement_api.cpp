// Variables, sessions, cursor movement, failures and the busy-cursor hook.

#include <gtest/gtest.h>

#include "demo_fixture.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/error.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"

namespace pxr::db {
namespace {

using enum Control;

using test::errorOf;

// Reads every FILTRO value that OracleDataSetFiltros returns through the given session, in cursor
// order. The tests use it to see what the filter procedures left in that session's temporary
// table.
std::vector<std::string> filters(std::shared_ptr<Session> session)
{
    Query q(catalogueStatement(Planilha, "OracleDataSetFiltros"), std::move(session));
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
        rows.push_back(q.field("FILTRO").asString());
    return rows;
}

// Names match without regard to letter case and with or without a leading colon. An unset variable
// and one set to null both read as std::nullopt, and an integer reads back as its decimal text.
// clearVariables empties every value. Setting a name the definition does not declare throws, with
// the statement name as prefix.
TEST(Variables, AreMatchedWithoutCaseAndKeptUntilSetOrCleared)
{
    Query q(catalogueStatement(Planilha, "OracleDataSetPlanilhaAbasBlob"));
    EXPECT_EQ(q.variable("PLANILHA_ID"), std::nullopt);
    q.setVariable("planilha_id", "51");
    q.setVariable(":Mes", std::int64_t{1});
    EXPECT_EQ(q.variable("PLANILHA_ID"), "51");
    EXPECT_EQ(q.variable("mes"), "1");
    q.setNull("MES");
    EXPECT_EQ(q.variable("MES"), std::nullopt);
    q.setVariable("ANO", "2008");
    q.clearVariables();
    for (const char* name : {"PLANILHA_ID", "MES", "ANO", "COD_CENTRO_CUSTO"})
        EXPECT_EQ(q.variable(name), std::nullopt) << name;
    EXPECT_EQ(errorOf([&] { q.setVariable("TITULO", "x"); }),
              "OracleDataSetPlanilhaAbasBlob: variável desconhecida: TITULO");
}

// close does not reset bound values, so the second open still selects spreadsheet 7 and finds its
// one row.
TEST(Variables, KeepTheirValuesAcrossOpens)
{
    Query q(catalogueStatement(Planilha, "OracleDataSetPlanilha"), test::demoSession());
    q.setVariable("PLANILHA_ID", "7");
    q.open();
    q.close();
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_EQ(q.field("TITULO").asString(), "Despesas Filial");
}

// Four separate failures are covered: no session at all, a session created but never connected, a
// session disconnected after the command was bound, and a Package built without a session. That
// last one reports the package-qualified procedure name.
TEST(Statement, UseWithoutConnectedSessionFailsClearly)
{
    Query unbound(catalogueStatement(Planilha, "OracleDataSetFiltros"));
    EXPECT_EQ(errorOf([&] { unbound.open(); }), "OracleDataSetFiltros: o comando não está ligado a uma sessão");

    Query unconnected(catalogueStatement(Planilha, "OracleDataSetFiltros"), Session::create());
    EXPECT_EQ(errorOf([&] { unconnected.open(); }),
              "OracleDataSetFiltros: a sessão não está conectada ao banco de dados");

    auto session = test::demoSession();
    Command gestao(catalogueStatement(Planilha, "OracleQueryGestao"), session);
    session->disconnect();
    EXPECT_EQ(errorOf([&] { gestao.execute(); }), "OracleQueryGestao: a sessão não está conectada ao banco de dados");

    Package package;
    const std::vector<std::string> args = {"P_PLANILHA_ID", "51"};
    EXPECT_EQ(errorOf([&] { package.callProcedure("PRC_INSERE_FILTROS", args); }),
              "ZGP.PKG_PLANILHA.PRC_INSERE_FILTROS: o comando não está ligado a uma sessão");
}

// The query holds shared ownership of its session. Once the local pointer leaves scope the session
// lives on through the query. Only setSession(nullptr) releases the last owner, and then the
// weak_ptr expires.
TEST(Statement, SessionStaysOpenWhileAStatementUsesIt)
{
    std::weak_ptr<Session> watch;
    Query q(catalogueStatement(Planilha, "OracleDataSetFiltros"));
    {
        auto session = test::demoSession();
        watch = session;
        q.setSession(session);
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_NO_THROW(q.open());
    q.setSession(nullptr);
    EXPECT_TRUE(watch.expired());
}

// Reading a field or eof before open throws. After open, an unknown field and a wrong-type
// accessor each fail with their own message. Spreadsheet 7 gives one row, so one next reaches eof,
// a second next stays at the end, and first returns to the row.
TEST(Statement, CursorAndFieldMisuseFailsClearly)
{
    Query q(catalogueStatement(Planilha, "OracleDataSetPlanilha"), test::demoSession());
    EXPECT_EQ(errorOf([&] { q.field("TITULO"); }), "OracleDataSetPlanilha: o comando não está aberto");
    EXPECT_THROW(q.eof(), Error);
    q.setVariable("PLANILHA_ID", "7");
    q.open();
    EXPECT_EQ(errorOf([&] { q.field("NADA"); }), "OracleDataSetPlanilha: campo desconhecido: NADA");
    EXPECT_EQ(errorOf([&] { q.field("TITULO").asBytes(); }), "o campo TITULO não é um BLOB");
    EXPECT_EQ(errorOf([&] { q.field("TITULO").asDouble(); }), "o campo TITULO não é numérico");
    q.next();
    EXPECT_TRUE(q.eof());
    q.next(); // stays at the end
    EXPECT_EQ(errorOf([&] { q.field("TITULO"); }), "OracleDataSetPlanilha: não há registro corrente: fim dos dados");
    q.first();
    EXPECT_EQ(q.field("TITULO").asString(), "Despesas Filial");

    // Running a query-kind definition through Command throws. So does asking the catalogue for a
    // name the given control does not define.
    Command wrongKind(catalogueStatement(Planilha, "OracleDataSetFiltros"), test::demoSession());
    EXPECT_THROW(wrongKind.execute(), Error);
    EXPECT_THROW(catalogueStatement(ConsPlanilha, "OracleDataSetPlanilha"), Error);
}

TEST(Statement, DatabaseFailureCarriesTheDatabaseMessage)
{
    // The SQL names a table that does not exist. The database's own message follows the statement
    // name, so the expected text depends on which backend the tests run against.
    Query broken(StatementDef{Planilha, "Quebrado", StatementKind::Query, "", "select x from tabela_inexistente", {}, {}},
                 test::demoSession());
    EXPECT_EQ(errorOf([&] { broken.open(); }),
              test::testBackend() == test::TestBackend::Sqlite
                  ? "Quebrado: no such table: tabela_inexistente"
                  : "Quebrado: relation \"tabela_inexistente\" does not exist");
    // A failed open leaves the query closed rather than half open.
    EXPECT_FALSE(broken.isOpen());
}

TEST(Statement, BlockThatFailsHalfWayLeavesNothingBehind)
{
    auto session = test::demoSession();
    // Two inserts run as one block, and only the second converts :d to a date. A bad date
    // therefore fails after the first insert has already run.
    Command block(StatementDef{Planilha, "Bloco", StatementKind::Block, "",
                               "insert into planilha_filtro_temp (filtro) values ('=FILTROMES()');"
                               " insert into planilha_filtro_temp (filtro) values (to_date(:d))",
                               {"D"}, {}},
                  session);
    block.setVariable("D", "31/02/2008");
    // There is no 31 February, so the block fails, and the first insert must be undone as well:
    // filters stays empty. 2008 is a leap year, so 29/02/2008 is valid and both inserts then land.
    EXPECT_EQ(errorOf([&] { block.execute(); }), "Bloco: data inválida: '31/02/2008'");
    EXPECT_TRUE(filters(session).empty());
    block.setVariable("D", "29/02/2008");
    block.execute();
    EXPECT_EQ(filters(session).size(), 2u);
}

// PRC_INSERE_FILTROS puts four filter rows for spreadsheet 51 into this session's temporary table.
// PRC_SET_FILTRO then writes texts full of quotes, separators and SQL. They must come back
// unchanged, and the table must still hold four rows.
TEST(Statement, ValuesAreBoundNeverSpliced)
{
    auto session = test::demoSession();
    Package package(session);
    const std::vector<std::string> insert = {"P_PLANILHA_ID", "51"};
    package.callProcedure("PRC_INSERE_FILTROS", insert);
    const std::string hostile = "x'); delete from planilha_filtro_temp; drop table v$planilha; --\"; select 1";
    const std::vector<std::string> set = {"P_FILTRO", "=FILTROCCUSTO()", "P_DESCRICAO", "O'Brien; DROP", "P_VALOR", hostile};
    package.callProcedure("PRC_SET_FILTRO", set);

    Query stored(StatementDef{Planilha, "Valor", StatementKind::Query, "",
                              "select descricao, valor from planilha_filtro_temp where filtro = :f", {"F"}, {}},
                 session);
    stored.setVariable("F", "=FILTROCCUSTO()");
    stored.open();
    ASSERT_EQ(stored.recordCount(), 1u);
    EXPECT_EQ(stored.field("DESCRICAO").asString(), "O'Brien; DROP");
    EXPECT_EQ(stored.field("VALOR").asString(), hostile);
    EXPECT_EQ(filters(session).size(), 4u);

    Query planilha(catalogueStatement(Planilha, "OracleDataSetPlanilha"), session);
    // The text "51 or 1=1" is bound as a plain value, so it matches no id and gives no row. The
    // plain "51" afterwards still finds its spreadsheet.
    planilha.setVariable("PLANILHA_ID", "51 or 1=1");
    planilha.open();
    EXPECT_TRUE(planilha.eof());
    planilha.setVariable("PLANILHA_ID", "51");
    planilha.open();
    EXPECT_EQ(planilha.recordCount(), 1u) << "the spreadsheet table is still there";
}

// Both sessions run on the same demo data. The rows the procedure writes through the first session
// are not visible to the second.
TEST(Filters, BelongToTheirSession)
{
    auto first = test::demoSession();
    auto second = test::demoSession();
    Package package(first);
    const std::vector<std::string> insert = {"P_PLANILHA_ID", "51"};
    package.callProcedure("PRC_INSERE_FILTROS", insert);
    const std::vector<std::string> expected = {"=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()", "=FILTROCOLUNA()"};
    EXPECT_EQ(filters(first), expected);
    EXPECT_TRUE(filters(second).empty());

    // A later call replaces the rows; a spreadsheet without filters leaves none.
    const std::vector<std::string> plain = {"P_PLANILHA_ID", "7"};
    package.callProcedure("PRC_INSERE_FILTROS", plain);
    EXPECT_TRUE(filters(first).empty());
}

// The four calls fill the three filters of spreadsheet 51, with FILTROMES set twice. The later
// value 4 replaces 3 instead of adding a row. FILTROCOLUNA is never set, so its value stays empty.
TEST(Filters, SetFiltroRecordsTheChosenValue)
{
    auto session = test::demoSession();
    Package package(session);
    const std::vector<std::string> insert = {"P_PLANILHA_ID", "51"};
    package.callProcedure("PRC_INSERE_FILTROS", insert);
    const std::vector<std::vector<std::string>> calls = {
        {"P_FILTRO", "=FILTROMES()", "P_DESCRICAO", "", "P_VALOR", "3"},
        {"P_FILTRO", "=FILTROANO()", "P_DESCRICAO", "", "P_VALOR", "2008"},
        {"P_FILTRO", "=FILTROCCUSTO()", "P_DESCRICAO", "", "P_VALOR", "101,102"},
        {"P_FILTRO", "=FILTROMES()", "P_DESCRICAO", "", "P_VALOR", "4"},
    };
    for (const auto& call : calls)
        package.callProcedure("PRC_SET_FILTRO", call);
    StatementDef valores{Planilha, "Valores", StatementKind::Query, "",
                         "select filtro, valor from planilha_filtro_temp order by rowid", {}, {}};
    // The default text orders by rowid and the PostgreSQL text by an ordem column. Either way the
    // test expects the filters in the order the procedure inserted them.
    valores.postgresText = "select filtro, valor from planilha_filtro_temp order by ordem";
    Query q(valores, session);
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
        rows.push_back(q.field("FILTRO").asString() + "=" + q.field("VALOR").asString());
    const std::vector<std::string> expected = {"=FILTROMES()=4", "=FILTROANO()=2008", "=FILTROCCUSTO()=101,102",
                                               "=FILTROCOLUNA()="};
    EXPECT_EQ(rows, expected);
}

// The hook receives a true/false pair around each statement or call. OracleDataSetPlanilhaAba
// reports SqlWait, while OracleDataSetPlanilha and the package function report Hourglass. The
// function call throws, yet its closing false still arrives.
TEST(BusyCursor, HookSeesEveryStatementAndCallAlsoOnFailure)
{
    auto session = test::demoSession();
    std::vector<std::pair<BusyCursor, bool>> seen;
    session->setBusyCursorHook([&](BusyCursor cursor, bool running) { seen.emplace_back(cursor, running); });

    Query aba(catalogueStatement(Planilha, "OracleDataSetPlanilhaAba"), session);
    aba.open();
    Query planilha(catalogueStatement(Planilha, "OracleDataSetPlanilha"), session);
    planilha.open();
    Package package(session);
    const std::vector<std::string> args = {"P_X", "1"};
    EXPECT_THROW(package.callNumberFunction("FNC_INEXISTENTE", args), Error);

    const std::vector<std::pair<BusyCursor, bool>> expected = {
        {BusyCursor::SqlWait, true},   {BusyCursor::SqlWait, false},   {BusyCursor::Hourglass, true},
        {BusyCursor::Hourglass, false}, {BusyCursor::Hourglass, true}, {BusyCursor::Hourglass, false},
    };
    EXPECT_EQ(seen, expected);
}

} // namespace
} // namespace pxr::db

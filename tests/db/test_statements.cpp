/*
 * Runs the catalogue statements against the demo database and checks the rows they return under
 * the Planilha, PlanilhaConsulta and ConsPlanilha controls. The Statements fixture gives each test
 * one demo session and builds queries by control and statement name. Tests that change data first
 * copy the demo file with privateCopy and open sessions on it as a given user with connectTo. Many
 * tests reuse one query, setting new variable values and opening again, and read rows by calling
 * next until eof.
 */
#include <gtest/gtest.h>

#include <map>

#include "demo_fixture.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/error.h"
#include "pxr/db/package.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"

namespace pxr::db {
namespace {

using enum Control;

// Copies a BLOB's bytes into a std::string, so stored workbook contents can be compared with text
// literals.
std::string textOf(const Bytes& bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A query of the test's own, for looking at the database.
Query inspect(std::shared_ptr<Session> session, std::string sql, std::vector<std::string> variables = {})
{
    // Wraps free SQL in a Query-kind definition named Inspecao. Tests use it to count rows that
    // the catalogue statements do not expose.
    return Query(StatementDef{Planilha, "Inspecao", StatementKind::Query, "", std::move(sql), std::move(variables), {}},
                 std::move(session));
}

// A copy of the demo database that a test may change.
std::filesystem::path privateCopy()
{
    const auto path = test::scratchDirectory() / "copy.db";
    // copy_file with default options throws if copy.db already exists, so this succeeds only once
    // per scratch directory.
    std::filesystem::copy_file(test::demoDatabasePath(), path);
    return path;
}

std::shared_ptr<Session> connectTo(const std::filesystem::path& path, const std::string& user = "demo/demo")
{
    // The user text is login/password, and the part before the first slash becomes the login, so
    // "gestor/gestor" gives login gestor and password gestor. With no slash, find returns npos, so
    // the login is the whole text. npos + 1 wraps to 0, so the password is the whole text too.
    const auto slash = user.find('/');
    auto session = Session::create();
    session->connect(test::logonFor(path, user.substr(0, slash), user.substr(slash + 1)));
    return session;
}

class Statements : public testing::Test {
protected:
    std::shared_ptr<Session> session = test::demoSession();

    // Looks the statement up by control and name and binds it to the fixture's session.
    Query query(Control control, std::string_view name) { return Query(control, name, session); }
};

// Every statement runs in the SQLite dialect and gives its declared fields with their types.
TEST_F(Statements, EveryCatalogueStatementRunsAndGivesItsFields)
{
    // This map holds one value for each variable the catalogue's statements declare. values.at
    // throws on a name missing here, so a new catalogue variable fails this test until a value is
    // added.
    const std::map<std::string, std::string> values = {
        {"PLANILHA_ID", "51"},        {"MES", "1"},          {"ANO", "2008"},
        {"COD_CENTRO_CUSTO", "101"},  {"TITULO", "resultado cc"}, {"CELULA", "B12"},
        {"LISTA_CCUSTO", "101,102"}, {"P_FORMULA", "=RealizadoCcusto(B2;C3)"},
    };
    // Filters for spreadsheet 51 must exist before the loop, so that OracleDataSetFiltros has rows
    // to return and passes the no-rows check.
    Package package(session);
    const std::vector<std::string> insertFilters = {"P_PLANILHA_ID", "51"};
    package.callProcedure("PRC_INSERE_FILTROS", insertFilters);

    for (const StatementDef& def : statementCatalogue()) {
        SCOPED_TRACE(def.name);
        // Block statements return no rows, so the only check is that they run without throwing.
        if (def.kind == StatementKind::Block) {
            Command command(def, session);
            EXPECT_NO_THROW(command.execute());
            continue;
        }
        Query q(def, session);
        for (const std::string& variable : def.variables)
            q.setVariable(variable, values.at(variable));
        ASSERT_NO_THROW(q.open());
        // ASSERT leaves the whole test at the first statement with no rows, since its fields could
        // not be read.
        ASSERT_FALSE(q.eof()) << "no rows";
        for (const FieldDef& fieldDef : def.fields) {
            SCOPED_TRACE(fieldDef.name);
            const Field f = q.field(fieldDef.name);
            EXPECT_EQ(f.type(), fieldDef.type);
            if (fieldDef.required) {
                EXPECT_FALSE(f.isNull());
            }
            // A null field has no value whose kind could be checked. Required fields were already
            // checked to be non-null.
            if (f.isNull())
                continue;
            switch (fieldDef.type) {
            case FieldType::Number:
                EXPECT_TRUE(std::holds_alternative<std::int64_t>(f.value()) ||
                            std::holds_alternative<double>(f.value()));
                break;
            case FieldType::String:
            case FieldType::Clob:
                ASSERT_TRUE(std::holds_alternative<std::string>(f.value()));
                if (fieldDef.size > 0) {
                    // The declared size counts characters while asString gives UTF-8 bytes.
                    // Allowing twice the size covers text where every character takes two bytes,
                    // as accented Latin letters do.
                    EXPECT_LE(f.asString().size(), static_cast<std::size_t>(fieldDef.size) * 2); // UTF-8 bytes
                }
                break;
            case FieldType::Blob:
                EXPECT_TRUE(std::holds_alternative<Bytes>(f.value()));
                break;
            }
        }
    }
}

TEST_F(Statements, PlanilhaGivesTheStoredSpreadsheet)
{
    // Both controls define OracleDataSetPlanilha and must give the same row for the filtered
    // spreadsheet, which reports id 51. The variable is set with a lower-case name.
    for (Control control : {Planilha, PlanilhaConsulta}) {
        Query q = query(control, "OracleDataSetPlanilha");
        q.setVariable("planilha_id", test::kSpreadsheetFiltered);
        q.open();
        ASSERT_EQ(q.recordCount(), 1u);
        EXPECT_EQ(q.field("PLANILHA_ID").asInteger(), 51);
        EXPECT_EQ(q.field("DIRETORIO_ID").asInteger(), 3);
        EXPECT_EQ(q.field("TITULO").asString(), "Resultado CC");
        EXPECT_EQ(q.field("descricao").asString(), "Resultado por centro de custo");
        EXPECT_EQ(q.field("DATE_INSERT").asString().size(), 19u);
        EXPECT_EQ(q.field("ROWID").type(), FieldType::String);
        EXPECT_TRUE(q.field("DATE_UPDATE").isNull());
        EXPECT_EQ(textOf(q.field("PLANILHA_VALORES").asBytes()), "workbook 51");
        EXPECT_EQ(q.field("PLANILHA_FORMULAS").asString(), "[F1]\nformula=RealizadoCcusto(A1;B1;C1;D1)\n");
        EXPECT_EQ(q.field("PLANILHA_FORMULAS").type(), FieldType::Clob);
    }
    Query blob = query(Planilha, "OracleDataSetPlanilhaBlob");
    blob.setVariable("PLANILHA_ID", "7");
    blob.open();
    ASSERT_EQ(blob.recordCount(), 1u);
    EXPECT_EQ(textOf(blob.field("PLANILHA_VALORES").asBytes()), "workbook 7");
    EXPECT_EQ(blob.field("PLANILHA_FORMULAS").asString(), "");
}

TEST_F(Statements, OrganogramasGivesTheUsersCostCentresOfTheSpreadsheetsGroups)
{
    struct Case {
        const char* user;
        const char* spreadsheet; // null: the variable stays null
        std::vector<std::int64_t> codes;
    };
    // With PLANILHA_ID left null the query gives nothing. Otherwise the codes depend on both the
    // user and the spreadsheet. Demo sees twelve codes for 51 and three for 7, gestor sees only
    // 201 to 203 for 51, analista sees none for 7, and an unknown id gives none.
    const Case cases[] = {
        {"demo/demo", nullptr, {}},
        {"demo/demo", "51", {101, 102, 103, 104, 105, 106, 201, 202, 203, 301, 302, 303}},
        {"demo/demo", "7", {201, 202, 203}},
        {"gestor/gestor", "51", {201, 202, 203}},
        {"analista/analista", "7", {}},
        {"demo/demo", "999", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + (c.spreadsheet ? c.spreadsheet : "null"));
        auto userSession = Session::create();
        // Each user logs on with a user/password@path text built here, so every case gets its own
        // session.
        userSession->connect(std::string(c.user) + "@" + test::demoDatabasePath().string());
        Query q(catalogueStatement(Planilha, "OracleDataSetOrganogramas"), userSession);
        if (c.spreadsheet)
            q.setVariable("PLANILHA_ID", c.spreadsheet);
        q.open();
        std::vector<std::int64_t> codes;
        for (; !q.eof(); q.next())
            codes.push_back(q.field("CODIGO").asInteger());
        EXPECT_EQ(codes, c.codes);
    }
    Query q = query(Planilha, "OracleDataSetOrganogramas");
    q.setVariable("PLANILHA_ID", "7");
    q.open();
    // DESCRICAO holds the code padded to five digits, then " - ", then the cost centre's name, as
    // in the row for 201.
    EXPECT_EQ(q.field("DESCRICAO").asString(), "00201 - Administração Campinas");
}

TEST_F(Statements, EarlierOrganogramasJoinsTheUsersCostCentres)
{
    // The PlanilhaConsulta version takes no variable. It returns a single row whose CENTRO_CUSTO
    // joins all of the user's codes with commas.
    Query q = query(PlanilhaConsulta, "OracleDataSetOrganogramas");
    q.open();
    ASSERT_EQ(q.recordCount(), 1u);
    EXPECT_EQ(q.field("CENTRO_CUSTO").asString(), "101,102,103,104,105,106,201,202,203,301,302,303");
}

TEST_F(Statements, RefFormulaGivesZeroBasedCellsInColumnThenRowOrder)
{
    // Cells come back zero-based as (column, row), sorted by column and then row. So C3 is (2,2),
    // B12 is (1,11), AB3 is (27,2) and $B$2 is (1,1), while the quoted "D4" is skipped.
    Query q = query(Planilha, "OracleDataSetRefFormula");
    q.setVariable("P_FORMULA", "=RealizadoCcusto(C3;B12;AB3;\"D4\";$B$2)");
    q.open();
    std::vector<std::pair<std::int64_t, std::int64_t>> cells;
    for (; !q.eof(); q.next())
        cells.emplace_back(q.field("COLUNA").asInteger(), q.field("LINHA").asInteger());
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {{1, 1}, {1, 11}, {2, 2}, {27, 2}};
    EXPECT_EQ(cells, expected);
}

// What the drill-down reads behind a formula: every kind of reference, on either backend.
TEST_F(Statements, RefFormulaReadsTheReferencesOfEveryKindOfFormula)
{
    using Cells = std::vector<std::pair<std::int64_t, std::int64_t>>;
    // A range gives its two corners. Text in quotes, including doubled quotes, is skipped. LOG10
    // and 1E5 are not cells, and sheet prefixes are dropped. XFD is 24*676 + 6*26 + 4 = 16384,
    // which is column 16383 zero-based, while the four-letter ABCD1, row 0 and Ç1 give nothing.
    // Repeats are kept, and an unterminated string hides what follows.
    const struct {
        const char* id;
        const char* formula;
        Cells cells;
    } cases[] = {
        {"absolute_parts", "=RealizadoCcusto(B2;C$3;$D4;$E$5)", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        {"lower_case", "=soma(b12;ab3)", {{1, 11}, {27, 2}}},
        {"range_corners", "=SOMA(A1:C10)", {{0, 0}, {2, 9}}},
        {"string_literals", "=SE(A1=\"B2\";\"x\"\"C3\";D4)", {{0, 0}, {3, 3}}},
        {"function_names", "=LOG10(A1)+ATAN2(B1;C1)", {{0, 0}, {1, 0}, {2, 0}}},
        {"numbers", "=1E5+2,5*A2", {{0, 1}}},
        {"sheet_prefixes", "=Plan1!B7+'Minha aba'!C8", {{1, 6}, {2, 7}}},
        {"four_letters", "=ABCD1+XFD2", {{16383, 1}}},
        {"row_zero", "=A0+B1", {{1, 0}}},
        {"no_references", "=FILTROMES()", {}},
        {"empty", "", {}},
        {"unterminated_string", "=A1&\"B2", {{0, 0}}},
        {"repeated", "=A1+A1", {{0, 0}, {0, 0}}},
        {"non_latin_text", "=SE(C2=\"Orçamento ñ 東京\";Ç1;D9)", {{2, 1}, {3, 8}}},
    };
    Query q = query(Planilha, "OracleDataSetRefFormula");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        q.close();
        q.setVariable("P_FORMULA", c.formula);
        q.open();
        Cells cells;
        for (; !q.eof(); q.next())
            cells.emplace_back(q.field("COLUNA").asInteger(), q.field("LINHA").asInteger());
        EXPECT_EQ(cells, c.cells);
    }
}

TEST_F(Statements, EarlierRefFormulaGivesOneBasedTextsInWrittenOrder)
{
    // The PlanilhaConsulta version returns one-based numbers as text, in the order written, with
    // the reference upper-cased: b12 gives column 2, row 12 and reference B12.
    Query q = query(PlanilhaConsulta, "OracleDataSetRefFormula");
    q.setVariable("P_FORMULA", "=RealizadoCcusto(C3;b12;AB3)");
    q.open();
    std::vector<std::string> rows;
    for (; !q.eof(); q.next())
        rows.push_back(q.field("COLUNA").asString() + "|" + q.field("LINHA").asString() + "|" +
                       q.field("REFERENCIA").asString());
    const std::vector<std::string> expected = {"3|3|C3", "2|12|B12", "28|3|AB3"};
    EXPECT_EQ(rows, expected);
}

TEST_F(Statements, PlanilhaAbaGivesColumnNumberAndRowDigitsOfTheCell)
{
    struct Case {
        const char* cell;
        std::int64_t column;
        const char* row;
    };
    // Letters become a one-based column number and the row keeps its digit text. AB is 1*26 + 2 =
    // 28, Z is 26, and lower-case b is 2.
    const Case cases[] = {{"B12", 2, "12"}, {"AB3", 28, "3"}, {"b7", 2, "7"}, {"Z100", 26, "100"}, {"A1", 1, "1"}};
    Query q = query(Planilha, "OracleDataSetPlanilhaAba");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        q.close();
        // All five variables are cleared and set again each round. The title "RESULTADO cc" still
        // finds the spreadsheet titled "Resultado CC", so titles match without regard to case.
        q.clearVariables();
        q.setVariable("MES", "0");
        q.setVariable("ANO", "2008");
        q.setVariable("COD_CENTRO_CUSTO", "101");
        q.setVariable("TITULO", "RESULTADO cc");
        q.setVariable("CELULA", c.cell);
        q.open();
        ASSERT_EQ(q.recordCount(), 1u);
        EXPECT_EQ(q.field("COLUNA").asInteger(), c.column);
        EXPECT_EQ(q.field("LINHA").asString(), c.row);
        EXPECT_EQ(textOf(q.field("PLANILHA_VALORES").asBytes()), "tab 101/0");
    }
    // A title that no spreadsheet has gives no row.
    q.setVariable("TITULO", "Sem planilha");
    q.open();
    EXPECT_TRUE(q.eof());
}

// OracleDataSetPlanilhaAba for cell B2 of cost centre 101's tab of month 0, 2008, on a
// private copy where spreadsheet `id` has been given `title`.
Query abaAfterRetitling(std::int64_t id, const std::string& title)
{
    // The update changes v$planilha, so it runs on a private copy. The query comes back with every
    // variable set except TITULO, which the caller chooses.
    auto session = connectTo(privateCopy());
    Command retitle(StatementDef{Planilha, "Renomear", StatementKind::Block, "",
                                 "update v$planilha set titulo = :titulo where planilha_id = :id", {"TITULO", "ID"}, {}},
                    session);
    retitle.setVariable("TITULO", title);
    retitle.setVariable("ID", id);
    retitle.execute();
    Query aba(catalogueStatement(Planilha, "OracleDataSetPlanilhaAba"), session);
    aba.setVariable("MES", "0");
    aba.setVariable("ANO", "2008");
    aba.setVariable("COD_CENTRO_CUSTO", "101");
    aba.setVariable("CELULA", "B2");
    return aba;
}

TEST(StatementsOnACopy, PlanilhaAbaFailsWhenTwoSpreadsheetsShareATitle)
{
    // Spreadsheet 7 is given the title that spreadsheet 51 matches. The case-blind lookup then
    // finds two spreadsheets, and open throws instead of picking one.
    Query aba = abaAfterRetitling(7, "resultado CC");
    aba.setVariable("TITULO", "Resultado CC");
    EXPECT_THROW(aba.open(), Error);
}

// The title of another spreadsheet matches in any letter case, accented letters included.
TEST(StatementsOnACopy, PlanilhaAbaFindsTheTitleInAnyLetterCase)
{
    // Once spreadsheet 51 is retitled, every mix of upper and lower case finds the same tab,
    // accented capitals included. Dropping the cedilla or the tilde gives no match, so only letter
    // case is folded and accents still count.
    Query aba = abaAfterRetitling(51, "Formação Orçada");
    for (const char* title : {"Formação Orçada", "FORMAÇÃO ORÇADA", "formação orçada", "fORMAçÃO oRçADA"}) {
        SCOPED_TRACE(title);
        aba.close();
        aba.setVariable("TITULO", title);
        aba.open();
        ASSERT_FALSE(aba.eof());
        EXPECT_EQ(textOf(aba.field("PLANILHA_VALORES").asBytes()), "tab 101/0");
    }
    for (const char* title : {"Formacao Orcada", "FORMAÇAO ORÇADA"}) {
        SCOPED_TRACE(title);
        aba.close();
        aba.setVariable("TITULO", title);
        aba.open();
        EXPECT_TRUE(aba.eof());
    }
}

TEST_F(Statements, AbasGivesTabsOfTheListedCostCentresInOrder)
{
    struct Case {
        const char* id;
        const char* planilha;
        const char* ano;
        const char* lista;
        std::vector<std::string> tabs;
    };
    // LISTA_CCUSTO may be separated by commas or semicolons. Tabs come ordered by cost centre,
    // then month, whatever the list order, so "202;101" gives 101 first. An empty year gives
    // nothing, and a blank before the id still matches.
    const Case cases[] = {
        {"comma_list", "51", "2008", "101,102", {"tab 101/0", "tab 101/1", "tab 101/2", "tab 102/0", "tab 102/1", "tab 102/2"}},
        {"semicolon_list", "51", "2008", "202;101", {"tab 101/0", "tab 101/1", "tab 101/2", "tab 202/0", "tab 202/1", "tab 202/2"}},
        {"other_year", "51", "2007", "101", {}},
        {"empty_year", "51", "", "2008", {}},
        {"empty_everything", "", "", "", {}},
        {"blank_in_front", " 51", "2008", "101", {"tab 101/0", "tab 101/1", "tab 101/2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Query detail = query(ConsPlanilha, "OracleDataSetAbas");
        detail.setVariable("LISTA_CCUSTO", c.lista);
        detail.setVariable("ANO", c.ano);
        detail.setVariable("PLANILHA_ID", c.planilha);
        detail.open();
        std::vector<std::string> tabs;
        for (; !detail.eof(); detail.next())
            tabs.push_back(textOf(detail.field("PLANILHA_VALORES").asBytes()));
        EXPECT_EQ(tabs, c.tabs);

        // The Planilha version of OracleDataSetAbas must give as many rows as the ConsPlanilha one
        // for the same variables.
        Query main = query(Planilha, "OracleDataSetAbas");
        main.setVariable("LISTA_CCUSTO", c.lista);
        main.setVariable("ANO", c.ano);
        main.setVariable("PLANILHA_ID", c.planilha);
        main.open();
        EXPECT_EQ(main.recordCount(), c.tabs.size());
    }
}

TEST_F(Statements, AbasBlobAndOrgGrupoPlanilha)
{
    Query blob = query(Planilha, "OracleDataSetPlanilhaAbasBlob");
    blob.setVariable("PLANILHA_ID", "51");
    blob.setVariable("MES", "2");
    blob.setVariable("ANO", "2008");
    // Cost centre 0 with month 2 selects a single tab, "tab 0/2".
    blob.setVariable("COD_CENTRO_CUSTO", "0");
    blob.open();
    ASSERT_EQ(blob.recordCount(), 1u);
    EXPECT_EQ(textOf(blob.field("PLANILHA_VALORES").asBytes()), "tab 0/2");

    Query count = query(Planilha, "OracleDataSetOrgGrupoPlanilha");
    // QTDE_CCUSTOS counts the cost centres in the spreadsheet's groups: 12 for 51 and 3 for 7. An
    // unknown id still returns one row, with a count of 0.
    for (const auto& [id, expected] : {std::pair{"51", 12}, std::pair{"7", 3}, std::pair{"999", 0}}) {
        count.setVariable("PLANILHA_ID", id);
        count.open();
        EXPECT_EQ(count.field("QTDE_CCUSTOS").asInteger(), expected) << id;
    }
}

TEST(StatementsOnACopy, GestaoRegistersOnceAndCommits)
{
    const auto path = privateCopy();
    auto session = connectTo(path);
    // Counts the rows registered for DEMO, using a fresh inspect query on the given session each
    // time.
    auto registered = [](std::shared_ptr<Session> s) {
        Query q = inspect(std::move(s), "select count(*) n from pessoa_usuario_acesso_cur where usuario = 'DEMO'");
        q.open();
        return q.field("N").asInteger();
    };
    Command gestao(catalogueStatement(Planilha, "OracleQueryGestao"), session);
    gestao.execute();
    // persons 7 and 14 have no unit and person 11 has unit 0: twelve of fifteen
    EXPECT_EQ(registered(session), 12);

    EXPECT_EQ(registered(connectTo(path)), 12) << "committed: another session sees the rows";

    gestao.execute(); // nothing left to register, and still succeeds
    EXPECT_EQ(registered(session), 12);

    // Another user registers the same persons for itself.
    Command(catalogueStatement(ConsPlanilha, "OracleQueryGestao"), connectTo(path, "gestor/gestor")).execute();
    // Gestor's run adds its own rows without changing DEMO's count, so the table ends with 12 rows
    // for each of the two users, 24 in all.
    EXPECT_EQ(registered(session), 12);
    Query all = inspect(session, "select count(*) n from pessoa_usuario_acesso_cur");
    all.open();
    EXPECT_EQ(all.field("n").asInteger(), 24);
}

TEST(StatementsOnACopy, ASessionWritesWhileAnotherHoldsAReadBatch)
{
    const auto path = privateCopy();
    auto reader = connectTo(path);
    // The reader holds its ReadBatch for the whole test while a second session, as gestor,
    // registers and commits on the same file. Neither that write nor the reader's second open may
    // fail.
    Session::ReadBatch batch(*reader);
    Query planilha(catalogueStatement(Planilha, "OracleDataSetPlanilha"), reader);
    planilha.setVariable("PLANILHA_ID", "51");
    planilha.open();

    auto writer = connectTo(path, "gestor/gestor");
    EXPECT_NO_THROW(Command(catalogueStatement(Planilha, "OracleQueryGestao"), writer).execute());
    planilha.open();
    EXPECT_EQ(planilha.recordCount(), 1u);
}

} // namespace
} // namespace pxr::db

// The drill-down commands through the real control on small spreadsheets laid out as the
// commands read them: cost centre, account and date referenced by each figure's formula,
// modality and sale type two and three columns right of the account.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>

#include "fixture.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/session.h"
#include "pxr/planilha_activex/drill_down_rules.h"
#include "pxr/planilha_activex/type_library.h"
#include "pxr/sheet/format/date.h"
#include "pxr/ui/spreadsheet_book.h"
#include "workbook_builder.h"
#include "demo_spreadsheets.h"
#include "scratch_folder.h"

namespace pxr::planilha_activex::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The first page's caption has spaces around "consolidado". The page cases use both ids.
constexpr std::int32_t kDrill = 970;   // first page " consolidado ", second "Centro"
constexpr std::int32_t kResumo = 971;  // first page "Resumo", second "Centro"
// Formation requests carry 51 in PARAMETROS, so this is the id that the control treats as its
// formation spreadsheet.
constexpr std::int32_t kFormation = kFormationSpreadsheet;

// Converts the QStrings so the gmock matchers can compare and print them as std::string.
std::vector<std::string> texts(const std::vector<QString>& list) {
    std::vector<std::string> out;
    for (const QString& s : list) out.push_back(s.toStdString());
    return out;
}

// --- the test database -----------------------------------------------------------------------

void date(demo::WorkbookBuilder& b, const std::string& cell, int year, int month, int day) {
    // Stores the date as a serial number with a dd/mm/yyyy look, so the cell reads as a date and
    // not as text. Calling it again on the same cell, as for F3, replaces the date.
    b.number(cell, *sheet::dateToSerial(year, month, day));
    b.look(cell, demo::WorkbookBuilder::Look{"dd/mm/yyyy"});
}

// One figure row: cost centre in A, account in B, modality in D, sale type in E, date in F,
// and its formula in K reading B, F and A.
void figure(demo::WorkbookBuilder& b, int row, double costCentre, const char* account) {
    // The formula in K passes the account, the month and year of F, then the cost centre, in that
    // order.
    const std::string r = std::to_string(row);
    b.number("A" + r, costCentre);
    b.text("B" + r, account);
    date(b, "F" + r, 2024, 3, 15);
    b.formula("K" + r, "=RealizadoCcusto(B" + r + ";MÊS(F" + r + ");ANO(F" + r + ");A" + r + ")");
}

db::SpreadsheetRow drillSpreadsheet() {
    demo::WorkbookBuilder b(demo::registerMainControlFunctions);
    b.addPage(" consolidado ");
    b.addPage("Centro");
    b.setPage(0);
    figure(b, 2, 120, "3.1.01");
    const std::string args = "(B2;MÊS(F2);ANO(F2);A2)";
    b.formula("L2", "=OrcadoCcusto" + args);
    // The expected request names REALIZADO even though OrcadoCcusto comes first, and it uses B2,
    // F2 and A2 rather than the literal "4" and "120".
    b.formula("M2", "=OrcadoCcusto" + args + "+RealizadoCcusto(\"4\";1;2024;\"120\")");
    // The request takes only the references before the minus (row 2), not those of row 3.
    b.formula("N2", "=RealizadoCcusto" + args + "-RealizadoCcusto(B3;MÊS(F3);ANO(F3);A3)");
    // O2 calls no drill-down function, and P2 calls one that is neither RealizadoCcusto nor
    // OrcadoCcusto.
    b.formula("O2", "=SOMA(A2;1)");
    b.formula("P2", "=OrgParametroCcusto(1;MÊS(F2);ANO(F2);A2)");
    figure(b, 3, 130, "3.2");
    date(b, "F3", 2024, 1, 10);
    // The accounts' neighbour holds a list, the cell two right of the cost centre another.
    b.number("A5", 140);
    b.text("C5", "10-20-30");
    b.text("B6", "3.1");
    b.text("C6", "3.1.01;3.1.02");
    date(b, "F6", 2024, 3, 15);
    b.formula("K6", "=RealizadoCcusto(B6;MÊS(F6);ANO(F6);A5)");
    // One reference only: a date typed as text, without a time.
    b.text("F8", "05/02/2024");
    b.formula("K8", "=RealizadoCcusto(F8;2;2024;1)");
    // The account's '&' and '=' reach the request unescaped: CONTAS=3.1&x=2.
    figure(b, 10, 180, "3.1&x=2");
    figure(b, 12, 170, "3.1");
    // Row 12 has both the modality and the sale type, so the revenue command can run there. Row 13
    // has only the sale type, which gives the EmptyModality warning.
    b.text("D12", "Varejo");
    b.text("E12", "À vista");
    figure(b, 13, 170, "3.1");
    b.text("E13", "À vista");
    figure(b, 15, 120, "3.1");
    b.text("D15", "Varejo");
    b.text("E15", "À vista");
    // F15 holds text that is not a date, and K15 refers to it only through the SE term. Postings
    // leave "FORMULA=REALIZADO&" silently; formation shows a message naming the text; revenue
    // shows kRevenueFailed.
    b.text("F15", "março de 2024");
    b.formula("K15", "=RealizadoCcusto(B15;3;2024;A15)+SE(ÉTEXTO(F15);0;0)");
    b.setPage(1);
    figure(b, 2, 220, "4.1");
    // Replaces the second page's K2 from figure with OrcadoCcusto, so the second page gives an
    // ORCADO request for 4.1 and 220.
    b.formula("K2", "=OrcadoCcusto(B2;MÊS(F2);ANO(F2);A2)");
    return b.row(kDrill, "Abertura de células", "Abertura");
}

db::SpreadsheetRow resumoSpreadsheet() {
    demo::WorkbookBuilder b(demo::registerMainControlFunctions);
    b.addPage("Resumo");
    b.addPage("Centro");
    b.setPage(0);
    figure(b, 2, 320, "5.1");
    b.setPage(1);
    figure(b, 2, 420, "5.2");
    b.formula("K2", "=OrcadoCcusto(B2;MÊS(F2);ANO(F2);A2)");
    return b.row(kResumo, "Resumo por centro", "Resumo");
}

db::SpreadsheetRow formationSpreadsheet() {
    demo::WorkbookBuilder b(demo::registerMainControlFunctions);
    b.addPage("Formação");
    figure(b, 2, 120, "3.1.01");
    return b.row(kFormation, "Formação do resultado", "Formação");
}

// Sets up one user and the three spreadsheets in a single transaction. Formation tabs exist only
// for 2024 and centres 10 and 120, so K3 (centre 130) finds none, while K2 (120) and K6 (list
// 10,20,30) each find one.
struct TestDatabase {
    pxr::test::ScratchFolder dir{"pxr-drill-down-test"};
    std::filesystem::path path = dir / "drill.db";
    TestDatabase() {
        db::ContractDatabase database = db::ContractDatabase::create(path);
        database.begin();
        database.addUser("DEMO", "demo", db::HashCost::Fast);
        for (const db::SpreadsheetRow& row : {drillSpreadsheet(), resumoSpreadsheet(), formationSpreadsheet()})
            database.addSpreadsheet(row);
        demo::WorkbookBuilder tab(demo::registerMainControlFunctions);
        tab.addPage("Centro");
        // Each tab row is the spreadsheet, month 0, the year, the cost centre and the workbook
        // image.
        for (int costCentre : {10, 120}) database.addTab({kFormation, 0, 2024, costCentre, tab.image()});
        database.commit();
    }
};

std::string drillLogon() {
    // Built once per program, on the first logon, and shared by every DrillControl.
    static const TestDatabase database;
    return logonFor(database.path, "demo", "demo");
}

// --- the control -------------------------------------------------------------------------

// Records p_referencia at each MostrarLancamentos and answers with `answer`.
class RequestSink final : public com::EventSink {
public:
    explicit RequestSink(TPXR_Planilha& form) : form_(form) {}
    // Reads p_referencia while the event runs, so it records the request as the host sees it.
    // Events other than MostrarLancamentos get S_OK and are not recorded. The recorded ones return
    // answer.
    com::HResult invoke(com::DispId id, std::span<com::Variant>) override {
        if (id != dispid::MostrarLancamentos) return com::S_OK;
        requests.push_back(form_.p_referencia().toStdString());
        return answer;
    }
    std::vector<std::string> requests;
    com::HResult answer = com::S_OK;

private:
    TPXR_Planilha& form_;
};

enum class Command { Postings, Formation, Revenue };

struct DrillControl : ControlUnderTest {
    explicit DrillControl(std::int32_t id, bool withSink = true) {
        // The sink is connected before the control connects and opens. With withSink false, the
        // control fires its events with no listener.
        if (withSink) control->events().connect(sink);
        EXPECT_EQ(connect(drillLogon()), com::S_OK);
        EXPECT_EQ(open(id), com::S_OK);
    }
    // Selects a cell ("K2") of a page of the visible workbook and runs the command.
    void run(Command command, const std::string& cell, int page = 0) {
        ui::SpreadSheetBook& book = *form().cxSpreadSheetBook;
        // Makes the page active before selecting the cell, so that the command reads the chosen
        // page.
        book.setActivePage(page);
        book.book().page(page).selectCell(demo::columnOf(cell), demo::rowOf(cell));
        QAction* action = command == Command::Postings    ? form().actVisualizarLancamentos
                          : command == Command::Formation ? form().actAbrirPlanilha
                                                          : form().actAberturaReceita;
        action->trigger();
    }
    std::string referencia() { return form().p_referencia().toStdString(); }

    // Members are initialized after the base, so control already exists here. The sink is ready
    // before the constructor body connects it.
    std::shared_ptr<RequestSink> sink = std::make_shared<RequestSink>(*control->planilha());
};


// --- requests ------------------------------------------------------------------------------

struct RequestCase {
    const char* id;
    Command command;
    const char* cell;
    const char* request;
};

// Makes gtest print the case id instead of the struct's bytes.
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.id; }

class DrillDownRequest : public ::testing::TestWithParam<RequestCase> {};

// Each case must give exactly one event carrying the request, leave that request in p_referencia,
// and show no warning or message.
TEST_P(DrillDownRequest, ReachesTheHostInReferencia) {
    const RequestCase& c = GetParam();
    DrillControl t(kDrill);
    t.run(c.command, c.cell);
    EXPECT_THAT(t.sink->requests, ElementsAre(c.request));
    EXPECT_EQ(t.referencia(), c.request);
    EXPECT_THAT(texts(t.dialogs.warnings), IsEmpty());
    EXPECT_THAT(texts(t.dialogs.messages), IsEmpty());
}

const RequestCase kRequests[] = {
    {"RealizadoCcusto", Command::Postings, "K2", "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120"},
    {"OrcadoCcusto", Command::Postings, "L2", "FORMULA=ORCADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120"},
    {"BothInOneFormula", Command::Postings, "M2", "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120"},
    {"ReferencesBeforeTheDash", Command::Postings, "N2", "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120"},
    {"JanuaryAsOne", Command::Postings, "K3", "FORMULA=REALIZADO&MES=1&ANO=2024&CONTAS=3.2&CCUSTO=130"},
    {"AccountsNeighbourAndCostCentreList", Command::Postings, "K6",
     "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01;3.1.02&CCUSTO=10,20,30"},
    {"OneReferenceReadThrice", Command::Postings, "K8",
     "FORMULA=REALIZADO&MES=2&ANO=2024&CONTAS=05/02/2024&CCUSTO=05/02/2024"},
    {"AmpersandAndEqualsUnchanged", Command::Postings, "K10",
     "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1&x=2&CCUSTO=180"},
    {"Formation", Command::Formation, "K2", "FORMULA=PLANILHA&PARAMETROS=51;2024;120"},
    {"FormationForACostCentreList", Command::Formation, "K6", "FORMULA=PLANILHA&PARAMETROS=51;2024;10,20,30"},
    {"Revenue", Command::Revenue, "K12",
     "FORMULA=RECEITA&COD_CENTRO_CUSTO=170&MES=3&ANO=2024&MODALIDADE=Varejo&TIPO_VENDA=À vista"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrillDownRequest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(DrillDown, WithoutASinkOnlyTheReferenciaChanges) {
    // With no listener the request still goes into p_referencia, and nothing is shown.
    DrillControl t(kDrill, false);
    t.run(Command::Postings, "K2");
    EXPECT_EQ(t.referencia(), "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120");
    EXPECT_THAT(texts(t.dialogs.warnings), IsEmpty());
    EXPECT_THAT(texts(t.dialogs.messages), IsEmpty());
}

// --- warnings and failures ---------------------------------------------------------------------

const std::string kBefore = "pedido anterior";

struct FailureCase {
    const char* id;
    Command command;
    const char* cell;
    std::function<void(DrillControl&)> arrange;  // may be empty
    std::string warning;                         // empty: none
    std::string message;                         // a part of the only message; empty: none
    std::string referencia;                      // afterwards
    // How many MostrarLancamentos events the sink records.
    int events = 0;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.id; }

class DrillDownFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DrillDownFailure, EndsAsTheCommandSays) {
    const FailureCase& c = GetParam();
    DrillControl t(kDrill);
    if (c.arrange) c.arrange(t);
    // The known text set here lets each case tell whether the command left p_referencia alone
    // (kBefore), cleared it ("") or replaced it.
    t.form().put_p_referencia(QString::fromStdString(kBefore));
    t.run(c.command, c.cell);
    EXPECT_EQ(texts(t.dialogs.warnings), c.warning.empty() ? std::vector<std::string>{} : std::vector{c.warning});
    if (c.message.empty())
        EXPECT_THAT(texts(t.dialogs.messages), IsEmpty());
    else
        EXPECT_THAT(texts(t.dialogs.messages), ElementsAre(HasSubstr(c.message)));
    EXPECT_EQ(t.referencia(), c.referencia);
    EXPECT_EQ(static_cast<int>(t.sink->requests.size()), c.events);
}

// Opens the formation spreadsheet itself, so a formation command run from it warns and leaves
// p_referencia alone.
const auto kOpenFormation = [](DrillControl& t) { ASSERT_EQ(t.open(kFormation), com::S_OK); };
// Gives a statement a new session that never connects, so its use fails with a "não está
// conectada" message.
const auto kNoSession = [](db::Query& statement) { statement.setSession(db::Session::create()); };
const auto kHostFails = [](DrillControl& t) { t.sink->answer = com::E_FAIL; };
const std::string kNotConnected = "não está conectada";
const std::string kHostFailed = "O tratador de eventos do hospedeiro falhou";
const std::string kK2Postings = "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120";

// For example, O2 leaves p_referencia alone: postings do nothing, while formation and revenue
// warn. P2 warns and clears p_referencia. When the host fails, one event is recorded and the
// request stays, but only formation and revenue show a message.
const FailureCase kFailures[] = {
    {"PlainFormulaPostings", Command::Postings, "O2", {}, "", "", kBefore},
    {"PlainFormulaFormation", Command::Formation, "O2", {}, std::string(kNoFormation), "", kBefore},
    {"PlainFormulaRevenue", Command::Revenue, "O2", {}, std::string(kNoRevenue), "", kBefore},
    {"NeitherRealizadoNorOrcado", Command::Postings, "P2", {}, std::string(kNoPostings), "", ""},
    {"FormationWhileItIsOpen", Command::Formation, "K2", kOpenFormation, std::string(kNoFormation), "", kBefore},
    {"NoFormationTab", Command::Formation, "K3", {}, std::string(kNoFormation), "", ""},
    {"EmptyModality", Command::Revenue, "K13", {}, std::string(kNoRevenue), "", ""},
    {"UnreadableDatePostings", Command::Postings, "K15", {}, "", "", "FORMULA=REALIZADO&"},
    {"UnreadableDateFormation", Command::Formation, "K15", {}, "", "'março de 2024' is not a valid date", ""},
    {"UnreadableDateRevenue", Command::Revenue, "K15", {}, "", std::string(kRevenueFailed), ""},
    {"DatabaseErrorPostings", Command::Postings, "K2",
     [](DrillControl& t) { kNoSession(t.form().OracleDataSetRefFormula); }, "", "", ""},
    {"DatabaseErrorFormation", Command::Formation, "K2",
     [](DrillControl& t) { kNoSession(t.form().OracleDataSetAbas); }, "", kNotConnected, ""},
    {"DatabaseErrorRevenue", Command::Revenue, "K12",
     [](DrillControl& t) { kNoSession(t.form().OracleDataSetRefFormula); }, "", std::string(kRevenueFailed), ""},
    {"FormulaWorkbookUnreadable", Command::Postings, "K2",
     [](DrillControl& t) { kNoSession(t.form().OracleDataSetPlanilhaBlob); }, "", kNotConnected, kBefore},
    {"HostFailsPostings", Command::Postings, "K2", kHostFails, "", "", kK2Postings, 1},
    {"HostFailsFormation", Command::Formation, "K2", kHostFails, "", kHostFailed,
     "FORMULA=PLANILHA&PARAMETROS=51;2024;120", 1},
    {"HostFailsRevenue", Command::Revenue, "K12", kHostFails, "", std::string(kRevenueFailed),
     "FORMULA=RECEITA&COD_CENTRO_CUSTO=170&MES=3&ANO=2024&MODALIDADE=Varejo&TIPO_VENDA=À vista", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrillDownFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.id); });

// A formula workbook that could not be filled is not kept: the next command fills it again.
TEST(DrillDown, AFailedFillIsTriedAgain) {
    // The first run fails with one message and records no event. After the session is restored,
    // the second run gives exactly one request, so the failed fill was not kept.
    DrillControl t(kDrill);
    const auto session = t.form().OracleDataSetPlanilhaBlob.session();
    t.form().OracleDataSetPlanilhaBlob.setSession(db::Session::create());
    t.run(Command::Postings, "K2");
    ASSERT_THAT(texts(t.dialogs.messages), ::testing::SizeIs(1));
    t.form().OracleDataSetPlanilhaBlob.setSession(session);
    t.run(Command::Postings, "K2");
    EXPECT_THAT(t.sink->requests, ElementsAre(kK2Postings));
}

// --- pages and spreadsheets --------------------------------------------------------------------

struct PageCase {
    const char* id;
    std::int32_t spreadsheet;
    int page;
    const char* request;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.id; }

class DrillDownPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(DrillDownPage, ReadsTheFormulaOfTheChosenPage) {
    const PageCase& c = GetParam();
    // Selects K2 on the chosen page before the postings command runs.
    DrillControl t(c.spreadsheet);
    t.run(Command::Postings, "K2", c.page);
    EXPECT_THAT(t.sink->requests, ElementsAre(c.request));
}

const PageCase kPages[] = {
    {"ConsolidadoFirstPage", kDrill, 0, "FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120"},
    {"SecondPage", kDrill, 1, "FORMULA=ORCADO&MES=3&ANO=2024&CONTAS=4.1&CCUSTO=220"},
    {"OtherFirstPageReadsTheSecond", kResumo, 0, "FORMULA=ORCADO&MES=3&ANO=2024&CONTAS=5.1&CCUSTO=320"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrillDownPage, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(DrillDown, ASecondSpreadsheetReadsItsOwnFormulas) {
    DrillControl t(kDrill);
    t.run(Command::Postings, "K2");
    // Opening kResumo replaces the first spreadsheet's formulas, so its K2 gives its own ORCADO
    // request for 5.1 and 320.
    ASSERT_EQ(t.open(kResumo), com::S_OK);
    t.run(Command::Postings, "K2");
    EXPECT_THAT(t.sink->requests, ElementsAre("FORMULA=REALIZADO&MES=3&ANO=2024&CONTAS=3.1.01&CCUSTO=120",
                                              "FORMULA=ORCADO&MES=3&ANO=2024&CONTAS=5.1&CCUSTO=320"));
}

}  // namespace
}  // namespace pxr::planilha_activex::test

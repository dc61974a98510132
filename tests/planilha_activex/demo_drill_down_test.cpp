// The drill-down on the demo database as a new user meets it: figures of "Resultado
// Gerencial" after "Filtrar!" and of "Receita por Modalidade" give requests that find
// postings, a formation tab and a revenue breakdown.
#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "demo_data.h"
#include "demo_filter_tabs.h"
#include "demo_formation.h"
#include "demo_spreadsheets.h"
#include "demo_unfiltered.h"
#include "fixture.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"
#include "pxr/planilha_activex/type_library.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/ui/spreadsheet_book.h"
#include "workbook_builder.h"
#include "scratch_folder.h"

namespace pxr::planilha_activex::test {
namespace {

// Builds the demo database in its scratch folder when constructed. The base data comes first, with
// the fast hash cost, because each later call adds to the database that buildDemoDatabase returns:
// demo spreadsheets, filter tabs, unfiltered spreadsheets, then the formation spreadsheet.
struct DemoDatabase {
    pxr::test::ScratchFolder dir{"pxr-demo-drill-down-test"};
    std::filesystem::path path = dir / "demo.db";
    DemoDatabase() {
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(path, options);
        demo::addDemoSpreadsheets(database);
        demo::addFilterTabs(database, path, false);
        demo::addUnfilteredSpreadsheets(database);
        demo::addFormationSpreadsheet(database);
    }
};

// A function-local static, so the database is built on the first call only. Every test in the
// program then reads the same file.
const DemoDatabase& demoDatabase() {
    static const DemoDatabase database;
    return database;
}

// How many rows a query on the demo database gives.
std::int64_t count(const std::string& sql) {
    // Uses its own session as the demo user, apart from any control's connection.
    auto session = db::Session::create();
    session->connect(logonFor(demoDatabase().path, "demo", "demo"));
    db::StatementDef def{db::Control::Planilha, "Conferencia", db::StatementKind::Query, sql, sql, {}, {}};
    db::Query q(def, session);
    q.open();
    // Reads field N of the row the query opens on, so the SQL must name its count n, as in "select
    // count(*) n from ...".
    return q.field("N").asInteger();
}

struct DemoDrill : ControlUnderTest {
    // The control is given a date source that always returns 1 March 2008. The first test's MES=3
    // and ANO=2008 match that date.
    explicit DemoDrill(std::int64_t spreadsheet) : ControlUnderTest([] { return QDate(2008, 3, 1); }) {
        auto sink = std::make_shared<RecordingSink>();
        // The lambda captures this and records the form's p_referencia at each MostrarLancamentos
        // event, in the order the events arrive. It ignores every other event.
        sink->onEvent = [this](com::DispId id) {
            if (id == dispid::MostrarLancamentos) requests.push_back(form().p_referencia().toStdString());
        };
        control->events().connect(sink);
        EXPECT_EQ(connect(logonFor(demoDatabase().path, "demo", "demo")), com::S_OK);
        EXPECT_EQ(open(static_cast<std::int32_t>(spreadsheet)), com::S_OK);
    }
    // "Filtrar!" for one cost centre, waiting for its tab.
    void filtrar(int costCentre) {
        ui::CheckComboBox& list = *form().cxCheckComboBoxCCusto;
        // Checks only the entry whose short description parses to costCentre. toInt gives 0 for
        // text that does not parse, so such entries stay unchecked for any non-zero code.
        for (int i = 0; i < list.count(); ++i)
            list.setState(i, list.shortDescription(i).toInt() == costCentre ? ui::CheckComboBox::State::Checked
                                                                            : ui::CheckComboBox::State::Unchecked);
        // The spy is made before the trigger so that it cannot miss tabLoadFinished. The wait
        // lasts up to 60 s. A failed ASSERT returns only from filtrar, not from the test.
        QSignalSpy finished(&form(), &TPXR_Planilha::tabLoadFinished);
        form().actFiltrar->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000));
    }
    void run(QAction* action, const std::string& cell) {
        // The commands act on the selection, so the cell is selected on page 0 first. Its column
        // and row come from a name such as "D9".
        form().cxSpreadSheetBook->book().page(0).selectCell(demo::columnOf(cell), demo::rowOf(cell));
        action->trigger();
    }
    std::vector<std::string> requests;
};

TEST(DemoDrillDown, ResultadoGerencialAfterFiltrar) {
    DemoDrill t(demo::kSpreadsheetResultado);
    // After filtering to centre 103, D9's postings and formation requests both carry CCUSTO 103.
    // The formation request carries 51;2008;103.
    t.filtrar(103);
    t.run(t.form().actVisualizarLancamentos, "D9");
    t.run(t.form().actAbrirPlanilha, "D9");
    EXPECT_EQ(t.requests, (std::vector<std::string>{"FORMULA=REALIZADO&MES=3&ANO=2008&CONTAS=3.1.01&CCUSTO=103",
                                                    "FORMULA=PLANILHA&PARAMETROS=51;2008;103"}));
    EXPECT_TRUE(t.dialogs.warnings.empty());
    // Confirms that the demo data really holds postings for account 3.1.01 and centre 103 in March
    // 2008, so the first request would find some.
    EXPECT_GT(count("select count(*) n from lancamento where cod_conta = '3.1.01' and cod_centro_custo = 103 "
                    "and data between '2008-03-01' and '2008-03-31'"),
              0);
}

TEST(DemoDrillDown, ReceitaPorModalidade) {
    DemoDrill t(demo::kSpreadsheetReceitaModalidade);
    // No filtering here. Three commands on G5 give three requests in order, and the revenue
    // request adds the modality and the sale type.
    t.run(t.form().actVisualizarLancamentos, "G5");
    t.run(t.form().actAbrirPlanilha, "G5");
    t.run(t.form().actAberturaReceita, "G5");
    EXPECT_EQ(t.requests, (std::vector<std::string>{
                              "FORMULA=REALIZADO&MES=2&ANO=2008&CONTAS=3.1.01&CCUSTO=103",
                              "FORMULA=PLANILHA&PARAMETROS=51;2008;103",
                              "FORMULA=RECEITA&COD_CENTRO_CUSTO=103&MES=2&ANO=2008&MODALIDADE=Varejo&TIPO_VENDA=À vista",
                          }));
    EXPECT_TRUE(t.dialogs.warnings.empty());
}

// A formation tab per cost centre and demo year, its first sheet captioned with the cost
// centre; the sales centres' tabs carry a second sheet.
TEST(DemoDrillDown, FormationTabs) {
    // Spreadsheet 51, the one the formation requests name, has 24 tabs, all with mes 0 and none
    // with a month.
    EXPECT_EQ(count("select count(*) n from v$planilha_abas where planilha_id = 51 and mes = 0"), 24);
    EXPECT_EQ(count("select count(*) n from v$planilha_abas where planilha_id = 51 and mes <> 0"), 0);
    auto session = db::Session::create();
    session->connect(logonFor(demoDatabase().path, "demo", "demo"));
    // Asks for the 2008 tabs of centres 101 and 103. Each row's PLANILHA_VALORES is an xls image,
    // and the expected captions show the rows come back in the order 101, then 103.
    db::Query tabs(db::Control::ConsPlanilha, "OracleDataSetAbas", session);
    tabs.setVariable("PLANILHA_ID", std::int64_t{51});
    tabs.setVariable("ANO", std::int64_t{2008});
    tabs.setVariable("LISTA_CCUSTO", "101,103");
    tabs.open();
    std::vector<std::vector<std::string>> captions;
    for (tabs.first(); !tabs.eof(); tabs.next()) {
        // Uses a fresh engine and book for each row, so pages from earlier tabs do not pile up in
        // the captions.
        sheet::Engine engine;
        sheet::Book book;
        sheet::readXls(book, engine, tabs.field("PLANILHA_VALORES").asBytes());
        captions.emplace_back();
        for (int p = 0; p < book.pageCount(); ++p) captions.back().push_back(book.page(p).caption());
    }
    EXPECT_EQ(captions, (std::vector<std::vector<std::string>>{{"Centro 101"}, {"Centro 103", "Receita por trimestre"}}));
}

}  // namespace
}  // namespace pxr::planilha_activex::test

// The form as a person uses it: its starting state, connecting, opening spreadsheets of the
// test database, and the view commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <thread>

#include "fixture.h"
#include "pxr/planilha_activex/type_library.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/spreadsheet_book.h"
#include "pxr/ui/sync.h"

namespace pxr::planilha_activex::test {
namespace {

using State = ui::CheckComboBox::State;

struct ActionState {
    const char* name;
    const char* caption;
    const char* hint;
    bool checked, enabled, visible;
};

TEST(PlanilhaForm, StartingState) {
    ControlUnderTest t([] { return QDate(2008, 6, 15); });
    TPXR_Planilha& f = t.form();
    const ActionState actions[] = {
        {"actRecalcularFormulas", "Recalcular", "Efetuar o recálculo das fórmulas da planilha", false, false, false},
        {"actExportar", "Exportar para Excel", "Exportar os dados da planilha para um arquivo do Excel", false, true, false},
        {"actAtualizarRecalcular", "Atualizar",
         "Retornar o arquivo da planilha ao ponto em que a planilha foi aberta, recalculando todas as fórmulas", false, false, false},
        {"actVisualizarLancamentos", "Lançamentos...",
         "Visualizar os lançamentos contábeis presentes nesta fórmula, que geraram este valor", false, true, true},
        {"actFiltrar", "Filtrar!", "Filtrar os dados da planilha segundo os parâmetros preenchidos abaixo", false, true, true},
        {"actOcultarColuna", "Ocultar Colunas", "", false, true, true},
        {"actExibirColuna", "Exibir Colunas", "", false, true, true},
        {"actOcultarLinha", "Ocultar Linhas", "", false, true, true},
        {"actExibirLinha", "Exibir Linhas", "", false, true, true},
        {"actAutoRecalculo", "Recálculo Automático", "", false, false, false},
        {"actExibirGrade", "Exibir Grade", "", true, true, true},
        {"actExibirCabecalho", "Exibir Cabeçalhos", "", false, true, true},
        {"actExibirFormulas", "Exibir Fórmulas", "", false, true, true},
        {"actMesclarCelulas", "Mesclar Células", "", false, false, false},
        {"actDividirCelulas", "Dividir Células", "", false, false, false},
        {"actAbrirPlanilha", "Abrir Formação...", "", false, true, false},
        {"actAberturaReceita", "Abrir Receita...", "", false, true, false},
        {"actOcultar", "Ocultar", "", false, true, true},
        {"actExibir", "Exibir", "", false, true, true},
    };
    for (const ActionState& a : actions) {
        SCOPED_TRACE(a.name);
        auto* action = f.findChild<QAction*>(QString::fromLatin1(a.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8(a.caption));
        if (*a.hint) {
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(a.hint));
        }
        EXPECT_EQ(action->isChecked(), a.checked);
        EXPECT_EQ(action->isVisible(), a.visible);
        // A hidden action reads as disabled; its own enabled state shows once it is shown.
        action->setVisible(true);
        EXPECT_EQ(action->isEnabled(), a.enabled);
        action->setVisible(a.visible);
        EXPECT_TRUE(action->shortcut().isEmpty());
    }

    QStringList toolbar;
    for (QAction* a : f.tlbPlanilha->actions())
        toolbar << (a == f.ToolButtonOpcoesAction ? f.ToolButtonOpcoes->text() : a->text());
    EXPECT_EQ(toolbar, (QStringList{"Filtrar!", "Lançamentos...", "Abrir Formação...", "Abrir Receita...", "Opções...",
                                    "Exportar para Excel"}));
    QStringList menu;
    for (QAction* a : f.pmOpcoes->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Coluna", "Linha", "Exibir Cabeçalhos", "Exibir Fórmulas", "Exibir Grade", "Recálculo Automático"}));

    struct Hidden {
        QWidget* widget;
        bool hidden;
    };
    const Hidden widgets[] = {{f.cxGroupBoxFiltros, true}, {f.cxSpreadSheetBook, true}, {f.ToolButtonOpcoes, true},
                              {f.cxSplitter, false},       {f.cxGroupBoxPlanilha, false}, {f.cxGroupBoxMes, false},
                              {f.cxGroupBoxAno, false},    {f.cxGroupBoxColunas, false},  {f.cxGroupBoxCcusto, false}};
    f.show();
    for (const Hidden& w : widgets) EXPECT_EQ(w.widget->isHidden(), w.hidden) << w.widget->objectName().toStdString();
    EXPECT_EQ(f.cxGroupBoxPlanilha->title(), QStringLiteral("Planilha"));
    EXPECT_EQ(f.cxGroupBoxFiltros->title(), QStringLiteral("Filtrar Por..."));
    EXPECT_TRUE(f.cxCheckBoxMarcarTodos->isChecked());
    EXPECT_EQ(f.cxCheckComboBoxColunas->count(), 0);
    EXPECT_EQ(f.cxCheckComboBoxCCusto->emptySelectionText(), QStringLiteral("Nenhum selecionado"));
    EXPECT_EQ(f.cxImageComboBoxMes->count(), 12);
    EXPECT_EQ(f.cxImageComboBoxMes->itemData(11).toString(), QStringLiteral("12"));
    saveScreenshot(f, "created");
}

TEST(PlanilhaForm, CreationDateGoesToTheSelectorsAndTheFilter) {
    ControlUnderTest t([] { return QDate(2025, 1, 1); });
    EXPECT_EQ(t.form().cxSpinEditAno->value(), 2025);
    EXPECT_EQ(t.form().cxImageComboBoxMes->currentText(), QStringLiteral("Janeiro"));
    EXPECT_EQ(t.form().cxImageComboBoxMes->currentData().toString(), QStringLiteral("1"));
    EXPECT_EQ(t.deliverable.context.FilterYear, "2025");
    EXPECT_EQ(t.deliverable.context.FilterMonth, "1");
}

TEST(PlanilhaForm, ASecondControlTakesTheWakeUp) {
    ControlUnderTest first;
    ControlUnderTest second;
    struct Counter : QObject {
        int wakes = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == ui::kWakeMainThreadEvent) ++wakes;
            return false;
        }
    } firstCount, secondCount;
    first.form().installEventFilter(&firstCount);
    second.form().installEventFilter(&secondCount);

    std::atomic<bool> ran = false;
    std::thread worker([&] { ui::Synchronize([&] { ran = true; }); });
    while (!ran) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(firstCount.wakes, 0);
    EXPECT_GE(secondCount.wakes, 1);
}

TEST(PlanilhaForm, OpeningBeforeConnectingShowsNoMessage) {
    ControlUnderTest t;
    EXPECT_EQ(t.open(kDre), com::E_UNEXPECTED);
    EXPECT_TRUE(t.dialogs.messages.empty());
    EXPECT_EQ(t.form().p_planilha_id(), kDre);
    EXPECT_EQ(t.deliverable.context.PlanilhaId, kDre);
    EXPECT_TRUE(t.form().cxSpreadSheetBook->isHidden());
}

double ledgerRevenue() {
    return sqlNumber(
        "select coalesce(sum(valor), 0) v from lancamento where (cod_conta = '3.1' or cod_conta like '3.1.%') "
        "and data >= '2008-03-01' and data < '2008-04-01' and cod_centro_custo = 103");
}

TEST(PlanilhaForm, ASpreadsheetWithoutFiltersOpensWithLiveFigures) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    f.show();
    ASSERT_EQ(t.connect(), com::S_OK);
    EXPECT_EQ(f.cxCheckComboBoxCCusto->count(), 0);  // no spreadsheet yet
    ASSERT_EQ(t.open(kDre), com::S_OK) << com::fromWide(t.dispatch().lastErrorInfo().description);
    QCoreApplication::processEvents();  // the toolbar lays its buttons out

    EXPECT_EQ(f.cxGroupBoxPlanilha->title(), QStringLiteral("Planilha: DRE Teste"));
    EXPECT_FALSE(f.cxSpreadSheetBook->isHidden());
    EXPECT_TRUE(f.cxSplitter->isHidden());
    EXPECT_TRUE(f.cxGroupBoxFiltros->isHidden());
    EXPECT_FALSE(f.ToolButtonOpcoes->isHidden());
    for (QAction* a : {f.actVisualizarLancamentos, f.actAbrirPlanilha, f.actAberturaReceita, f.actExportar,
                       f.ToolButtonOpcoesAction, f.actRecalcularFormulas})
        EXPECT_TRUE(a->isVisible()) << a->objectName().toStdString();
    EXPECT_TRUE(f.actRecalcularFormulas->isEnabled());

    sheet::Book& book = f.cxSpreadSheetBook->book();
    ASSERT_EQ(book.pageCount(), 3);
    for (int p = 0; p < book.pageCount(); ++p) {
        EXPECT_TRUE(book.page(p).showGrid());
        EXPECT_FALSE(book.page(p).showHeaders());
    }
    const double revenue = ledgerRevenue();
    EXPECT_NE(revenue, 0);
    sheet::Workbook& wb = f.cxSpreadSheetBook->workbook();
    EXPECT_NEAR(wb.cellValue(0, 1, kDreRevenueRow).number(), revenue, 1e-6);
    EXPECT_EQ(wb.cellEditText(0, 1, kDreRevenueRow), "=RealizadoCcusto(C3;3;2008;103)");
    EXPECT_FALSE(wb.book().autoRecalc());

    // Every cost centre of the spreadsheet's groups that the user may see, all checked.
    const int expected = static_cast<int>(sqlNumber(
        "select count(*) v from orc_organograma_usuario ou join v$org_grupo_item ogi "
        "on ogi.cod_centro_custo = ou.cod_centro_custo and ogi.grupo_id = 1 where ou.usuario = 'DEMO'"));
    EXPECT_GT(expected, 0);
    EXPECT_EQ(f.cxCheckComboBoxCCusto->count(), expected);
    for (int i = 0; i < f.cxCheckComboBoxCCusto->count(); ++i) EXPECT_EQ(f.cxCheckComboBoxCCusto->state(i), State::Checked);
    for (db::Query* q : {&f.OracleDataSetPlanilha, &f.OracleDataSetOrganogramas, &f.OracleDataSetFiltros})
        EXPECT_FALSE(q->isOpen()) << q->name();
    saveScreenshot(f, "dre-opened");
}

struct GroupsCase {
    const char* id;
    std::int32_t planilha;
    bool month, year, columns, costCentres;
};

TEST(PlanilhaForm, AFilteredSpreadsheetShowsTheGroupsItsFiltersNeed) {
    const GroupsCase cases[] = {
        {"only year", kOnlyYear, false, true, false, false},
        {"year in lower case", kLowerCaseYear, false, false, false, false},
        {"columns and cost centres", kColumns, false, false, true, true},
        {"demo: month, year and cost centres", 101, true, true, false, true},
    };
    for (const GroupsCase& c : cases) {
        SCOPED_TRACE(c.id);
        ControlUnderTest t([] { return QDate(2008, 3, 10); });
        TPXR_Planilha& f = t.form();
        f.show();
        ASSERT_EQ(t.connect(), com::S_OK);
        ASSERT_EQ(t.open(c.planilha), com::S_OK) << com::fromWide(t.dispatch().lastErrorInfo().description);
        EXPECT_FALSE(f.cxGroupBoxFiltros->isHidden());
        EXPECT_EQ(f.cxGroupBoxMes->isHidden(), !c.month);
        EXPECT_EQ(f.cxGroupBoxAno->isHidden(), !c.year);
        EXPECT_EQ(f.cxGroupBoxColunas->isHidden(), !c.columns);
        EXPECT_EQ(f.cxGroupBoxCcusto->isHidden(), !c.costCentres);
        EXPECT_EQ(f.cxGroupBoxPlanilha->title(),
                  QStringLiteral("Preencha os filtros acima e em seguida clique em Filtrar para abrir a planilha."));
        EXPECT_TRUE(f.cxSpreadSheetBook->isHidden());
        EXPECT_TRUE(f.actFiltrar->isVisible());
        for (QAction* a : {f.actVisualizarLancamentos, f.actAbrirPlanilha, f.actAberturaReceita, f.actRecalcularFormulas})
            EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
        EXPECT_FALSE(f.actRecalcularFormulas->isEnabled());
        EXPECT_EQ(f.cxSpinEditAno->value(), 2008);
        EXPECT_EQ(f.cxImageComboBoxMes->currentText(), QStringLiteral("Março"));
        saveScreenshot(f, std::string("filters-") + std::to_string(c.planilha));
    }
}

TEST(PlanilhaForm, ColumnDeclarationsFillTheColumnList) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    ASSERT_EQ(t.connect(), com::S_OK);
    for (int round = 0; round < 2; ++round) {  // opening again replaces the items
        SCOPED_TRACE(round);
        ASSERT_EQ(t.open(kColumns), com::S_OK);
        ui::CheckComboBox& list = *f.cxCheckComboBoxColunas;
        ASSERT_EQ(list.count(), 3);
        const struct {
            const char* name;
            State state;
        } expected[] = {{"Receita Bruta", State::Checked}, {"Custos", State::Unchecked}, {"Margem", State::Checked}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(list.description(i), QString::fromUtf8(expected[i].name));
            EXPECT_EQ(list.shortDescription(i), QString::fromUtf8(expected[i].name));
            EXPECT_EQ(list.state(i), expected[i].state);
        }
    }
}

TEST(PlanilhaForm, ConnectingAgainRefillsTheCostCentresOnce) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    ASSERT_EQ(t.connect(), com::S_OK);
    const auto firstSession = t.deliverable.context.Session;
    ASSERT_EQ(t.open(kColumns), com::S_OK);
    ui::CheckComboBox& list = *f.cxCheckComboBoxCCusto;
    const int count = list.count();
    ASSERT_GT(count, 1);
    list.setState(0, State::Unchecked);

    ASSERT_EQ(t.connect(), com::S_OK);
    EXPECT_EQ(list.count(), count);
    EXPECT_EQ(list.state(0), State::Unchecked);
    EXPECT_EQ(list.state(1), State::Checked);
    EXPECT_NE(t.deliverable.context.Session, firstSession);
    EXPECT_EQ(f.OracleDataSetPlanilha.session(), t.deliverable.context.Session);
    EXPECT_EQ(t.deliverable.context.Package.session(), t.deliverable.context.Session);
    EXPECT_EQ(t.deliverable.components.cxCheckComboBoxCCusto, f.cxCheckComboBoxCCusto);

    ASSERT_EQ(t.open(kColumns), com::S_OK);
    EXPECT_EQ(list.count(), count);
}

TEST(PlanilhaForm, MarcarTodosChecksAndUnchecksEveryCostCentre) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    ASSERT_EQ(t.connect(), com::S_OK);
    ASSERT_EQ(t.open(kColumns), com::S_OK);
    ui::CheckComboBox& list = *f.cxCheckComboBoxCCusto;
    list.setState(1, State::Grayed);
    list.setState(2, State::Unchecked);
    f.cxCheckBoxMarcarTodos->click();  // off
    EXPECT_EQ(list.state(0), State::Unchecked);
    EXPECT_EQ(list.state(1), State::Grayed);
    f.cxCheckBoxMarcarTodos->click();  // on
    EXPECT_EQ(list.state(0), State::Checked);
    EXPECT_EQ(list.state(1), State::Grayed);
    EXPECT_EQ(list.state(2), State::Checked);
}

TEST(PlanilhaForm, AnUnreadableWorkbookSaysErroAoAbrir) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    ASSERT_EQ(t.connect(), com::S_OK);
    EXPECT_EQ(t.open(kBroken), com::E_UNEXPECTED);
    EXPECT_EQ(t.dialogs.messages, std::vector<QString>{QStringLiteral("Erro ao abrir.")});
    EXPECT_TRUE(f.cxSpreadSheetBook->isHidden());
    EXPECT_FALSE(f.cxSpreadSheetBook->book().isUpdating());
    EXPECT_FALSE(f.cxSpreadSheetBook->book().history().isSuspended());
    for (db::Query* q : {&f.OracleDataSetPlanilha, &f.OracleDataSetOrganogramas, &f.OracleDataSetFiltros})
        EXPECT_FALSE(q->isOpen()) << q->name();

    EXPECT_EQ(t.open(kDre), com::S_OK);  // nothing else is broken
    EXPECT_FALSE(f.cxSpreadSheetBook->isHidden());
    EXPECT_EQ(t.dialogs.messages.size(), 1u);
}

TEST(PlanilhaForm, AnUnknownSpreadsheetSaysErroAoAbrir) {
    ControlUnderTest t;
    ASSERT_EQ(t.connect(), com::S_OK);
    EXPECT_EQ(t.open(4242), com::E_UNEXPECTED);
    EXPECT_EQ(t.dialogs.messages, std::vector<QString>{QStringLiteral("Erro ao abrir.")});
    EXPECT_EQ(t.form().cxCheckComboBoxColunas->count(), 0);
}

TEST(PlanilhaForm, ViewCommandsActOnTheSelection) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    f.show();
    ASSERT_EQ(t.connect(), com::S_OK);
    ASSERT_EQ(t.open(kDre), com::S_OK);
    sheet::Page& page = f.cxSpreadSheetBook->book().page(0);
    QTableView* view = f.cxSpreadSheetBook->view();

    page.setSelection({1, 1, 3, 4});  // B2:D5
    f.cxSpreadSheetBook->refresh();
    f.actOcultarColuna->trigger();
    for (int c = 1; c <= 3; ++c) EXPECT_TRUE(view->isColumnHidden(c)) << c;
    EXPECT_FALSE(view->isColumnHidden(4));
    EXPECT_EQ(page.selection(), (sheet::CellRect{4, 1, 6, 4}));
    EXPECT_FALSE(f.cxSpreadSheetBook->book().isUpdating());

    page.setSelection({0, 1, 4, 4});  // A2:E5
    f.actExibirColuna->trigger();
    for (int c = 1; c <= 3; ++c) EXPECT_FALSE(view->isColumnHidden(c)) << c;

    page.setSelection({1, 1, 3, 4});
    f.actOcultarLinha->trigger();
    for (int r = 1; r <= 4; ++r) EXPECT_TRUE(view->isRowHidden(r)) << r;
    EXPECT_FALSE(view->isColumnHidden(1));

    page.setSelection({0, 10, 2, 11});
    f.actMesclarCelulas->setVisible(true);  // offered on nothing: made reachable here
    f.actDividirCelulas->setVisible(true);
    f.actMesclarCelulas->setEnabled(true);
    f.actDividirCelulas->setEnabled(true);
    f.actMesclarCelulas->trigger();
    EXPECT_EQ(page.merges(), std::vector<sheet::CellRect>{(sheet::CellRect{0, 10, 2, 11})});
    f.actDividirCelulas->trigger();
    EXPECT_TRUE(page.merges().empty());
    saveScreenshot(f, "dre-rows-hidden");
}

TEST(PlanilhaForm, TogglesApplyToEveryPage) {
    ControlUnderTest t;
    TPXR_Planilha& f = t.form();
    f.show();
    ASSERT_EQ(t.connect(), com::S_OK);
    ASSERT_EQ(t.open(kDre), com::S_OK);
    const sheet::Book& book = f.cxSpreadSheetBook->book();
    ASSERT_EQ(book.pageCount(), 3);
    struct Case {
        QAction* action;
        bool checkedAfter;
        bool (sheet::Page::*setting)() const;
    };
    const Case cases[] = {
        {f.actExibirGrade, false, &sheet::Page::showGrid},
        {f.actExibirGrade, true, &sheet::Page::showGrid},
        {f.actExibirCabecalho, true, &sheet::Page::showHeaders},
        {f.actExibirFormulas, true, &sheet::Page::showFormulas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        c.action->trigger();
        EXPECT_EQ(c.action->isChecked(), c.checkedAfter);
        for (int p = 0; p < book.pageCount(); ++p) EXPECT_EQ((book.page(p).*c.setting)(), c.checkedAfter) << p;
    }
    saveScreenshot(f, "dre-headers-formulas");
}

TEST(PlanilhaForm, ADrillDownRequestReachesTheHostInPReferencia) {
    ControlUnderTest t;
    auto sink = std::make_shared<RecordingSink>();
    std::u16string seen;
    sink->onEvent = [&](com::DispId id) {
        if (id != dispid::MostrarLancamentos) return;
        com::Variant v;
        t.dispatch().get(dispid::p_referencia, v);
        seen = v.toBStr();
    };
    t.control->events().connect(sink);
    t.form().requestLancamentos(QStringLiteral("FORMULA=REALIZADO&MES=3&ANO=2008"));
    EXPECT_EQ(seen, u"FORMULA=REALIZADO&MES=3&ANO=2008");
}

}  // namespace
}  // namespace pxr::planilha_activex::test

// Connecting the control to a database and opening a stored spreadsheet in it.
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QToolBar>
#include <map>

#include "formula_workbook.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/cursor.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex {

namespace {

using State = ui::CheckComboBox::State;

struct CostCentre {
    QString code;
    QString description;
};

// Every row of the cost-centre statement, opened with the value its variable has now.
std::vector<CostCentre> readCostCentres(db::Query& query) {
    query.open();
    std::vector<CostCentre> rows;
    for (query.first(); !query.eof(); query.next())
        rows.push_back({QString::fromStdString(query.field("CODIGO").asString()),
                        QString::fromStdString(query.field("DESCRICAO").asString())});
    return rows;
}

// Closes the statements of an open when it ends, however it ends.
class ClosesWhenDone {
public:
    explicit ClosesWhenDone(std::initializer_list<db::Query*> queries) : queries_(queries) {}
    ~ClosesWhenDone() {
        for (db::Query* q : queries_) q->close();
    }
    ClosesWhenDone(const ClosesWhenDone&) = delete;
    ClosesWhenDone& operator=(const ClosesWhenDone&) = delete;

private:
    std::vector<db::Query*> queries_;
};

}  // namespace

void TPXR_Planilha::put_p_string_conexao(const QString& logon) {
    cancelTabJob();
    connectionString_ = logon;
    formulaWorkbook_.reset();  // another database may hold another workbook under the same id
    planilha::PlanilhaContext& context = deliverable_.context;

    auto session = db::Session::create();
    session->setBusyCursorHook(ui::busyCursorHook());
    context.Session = session;
    session->connect(logon.toStdString());

    context.Package = db::Package(session, std::string(db::kPackagePlanilha));
    context.Package.setBusyCursor(db::BusyCursor::Hourglass);

    for (db::StatementBase* statement :
         std::initializer_list<db::StatementBase*>{&OracleDataSetPlanilha, &OracleDataSetOrganogramas, &OracleDataSetRefFormula,
                                                   &OracleDataSetFiltros, &OracleQueryGestao, OracleDataSetPlanilhaAbasBlob.get(),
                                                   &OracleDataSetPlanilhaBlob, &OracleDataSetOrgGrupoPlanilha, &OracleDataSetAbas})
        statement->setSession(session);

    OracleQueryGestao.execute();

    deliverable_.components.cxGroupBoxColunas = cxGroupBoxColunas;
    deliverable_.components.OracleDataSetPlanilhaAbasBlob = OracleDataSetPlanilhaAbasBlob;

    // The cost centres of the open spreadsheet (none before one is opened) replace the items
    // of the list; a centre listed before keeps its check state, a new one comes unchecked.
    OracleDataSetOrganogramas.close();
    const std::vector<CostCentre> rows = readCostCentres(OracleDataSetOrganogramas);
    std::map<QString, State> before;
    for (int i = 0; i < cxCheckComboBoxCCusto->count(); ++i)
        before.emplace(cxCheckComboBoxCCusto->shortDescription(i), cxCheckComboBoxCCusto->state(i));
    cxCheckComboBoxCCusto->clear();
    for (const CostCentre& row : rows) {
        const auto kept = before.find(row.code);
        cxCheckComboBoxCCusto->addItem(row.description, row.code, kept == before.end() ? State::Unchecked : kept->second);
    }

    context.OracleDataSetPlanilhaAba.setSession(session);
    deliverable_.components.cxSpreadSheetBook = cxSpreadSheetBook;
    deliverable_.components.cxCheckComboBoxCCusto = cxCheckComboBoxCCusto;
    deliverable_.components.cxCheckComboBoxColunas = cxCheckComboBoxColunas;
}

void TPXR_Planilha::put_p_planilha_id(std::int32_t id) {
    cancelTabJob();
    planilhaId_ = id;
    lastFilter_.reset();
    formulaWorkbook_.reset();
    planilha::PlanilhaContext& context = deliverable_.context;
    context.PlanilhaId = id;
    planilha::registerPlanilhaFunctions(deliverable_.engine, context);

    ui::ScreenCursorGuard hourglass(ui::cursors::crHourGlass);
    ClosesWhenDone closes{&OracleDataSetPlanilha, &OracleDataSetOrganogramas, &OracleDataSetFiltros};
    cxSpreadSheetBook->hide();
    QCoreApplication::processEvents();

    const std::string idText = std::to_string(id);
    const std::string insereFiltros[] = {"P_PLANILHA_ID", idText};
    context.Package.callProcedure("PRC_INSERE_FILTROS", insereFiltros);

    OracleDataSetFiltros.close();
    OracleDataSetFiltros.open();
    std::vector<std::string> filters;
    for (OracleDataSetFiltros.first(); !OracleDataSetFiltros.eof(); OracleDataSetFiltros.next())
        filters.push_back(OracleDataSetFiltros.field("FILTRO").asString());

    // The spreadsheet's cost centres replace the list's items, all checked.
    OracleDataSetOrganogramas.close();
    OracleDataSetOrganogramas.clearVariables();
    OracleDataSetOrganogramas.setVariable("PLANILHA_ID", std::int64_t{id});
    const std::vector<CostCentre> costCentres = readCostCentres(OracleDataSetOrganogramas);
    cxCheckComboBoxCCusto->clear();
    for (const CostCentre& row : costCentres) cxCheckComboBoxCCusto->addItem(row.description, row.code, State::Checked);

    OracleDataSetPlanilha.setVariable("PLANILHA_ID", std::int64_t{id});
    OracleDataSetPlanilha.open();

    // The columns its formulas declare replace the column list's items.
    cxCheckComboBoxColunas->clear();
    if (!OracleDataSetPlanilha.eof())
        for (const ColumnDeclaration& column :
             readColumnDeclarations(OracleDataSetPlanilha.field("PLANILHA_FORMULAS").asString())) {
            const QString name = QString::fromStdString(column.name);
            cxCheckComboBoxColunas->addItem(name, name, column.checked ? State::Checked : State::Unchecked);
        }

    const FilterGroups groups = filterGroupsOf(filters);
    if (groups.filtered)
        showFilterPanel(groups);
    else
        loadAndShowWorkbook();
}

void TPXR_Planilha::loadAndShowWorkbook() {
    try {
        sheet::Workbook& workbook = cxSpreadSheetBook->workbook();
        workbook.book().setAutoRecalc(false);
        {
            ui::LoadBracket bracket(*cxSpreadSheetBook);
            cxSpreadSheetBook->loadXls(OracleDataSetPlanilha.field("PLANILHA_VALORES").asBytes());
            formula_store::LoadCustomFormulasFromText(workbook, OracleDataSetPlanilha.field("PLANILHA_FORMULAS").asString());
        }
        {
            // One read transaction for all the package calls of the recalculation.
            std::optional<db::Session::ReadBatch> batch;
            if (const auto& session = deliverable_.context.Package.session(); session && session->isConnected())
                batch.emplace(*session);
            workbook.recalculate();
        }
        cxSpreadSheetBook->refresh();

        cxSpreadSheetBook->show();
        actRecalcularFormulas->setVisible(true);
        actRecalcularFormulas->setEnabled(true);
        cxGroupBoxPlanilha->setTitle(QStringLiteral("Planilha: ") +
                                     QString::fromStdString(OracleDataSetPlanilha.field("TITULO").asString()));
        tlbPlanilha->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        for (QAction* a : {actVisualizarLancamentos, actAbrirPlanilha, actAberturaReceita, actExportar, ToolButtonOpcoesAction})
            a->setVisible(true);
        cxSplitter->hide();
        cxSpreadSheetBook->setShowGrid(actExibirGrade->isChecked());
        cxSpreadSheetBook->setShowHeaders(actExibirCabecalho->isChecked());
    } catch (...) {
        dialogs_->showMessage(QStringLiteral("Erro ao abrir."));
        throw;
    }
}

void TPXR_Planilha::showFilterPanel(const FilterGroups& groups) {
    actFiltrar->setVisible(true);
    for (QAction* a : {actVisualizarLancamentos, actAbrirPlanilha, actAberturaReceita}) a->setVisible(false);
    cxGroupBoxFiltros->show();
    cxGroupBoxMes->setVisible(groups.month);
    cxGroupBoxAno->setVisible(groups.year);
    cxGroupBoxCcusto->setVisible(groups.costCentre);
    cxGroupBoxColunas->setVisible(groups.column);
    cxGroupBoxPlanilha->setTitle(
        QStringLiteral("Preencha os filtros acima e em seguida clique em Filtrar para abrir a planilha."));
    actRecalcularFormulas->setVisible(false);
    actRecalcularFormulas->setEnabled(false);
    tlbPlanilha->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

}  // namespace pxr::planilha_activex

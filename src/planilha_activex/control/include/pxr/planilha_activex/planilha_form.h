#pragma once
// The main control's form: toolbar, filter panel, splitter and the spreadsheet, its actions
// and options menu, its statements, and the two heavy properties (connecting and opening a
// spreadsheet). Components carry their own names, also as objectName.

#include <QDate>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

#include "pxr/db/statement.h"
#include "pxr/planilha_activex/export.h"
#include "pxr/planilha_activex/open_rules.h"
#include "pxr/planilha_activex/splitter_bar.h"
#include "pxr/planilha_activex/view_commands.h"
#include "pxr/planilha_activex/planilha_context.h"
#include "pxr/sheet/calc/engine.h"
#include "pxr/ui/active_form.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QMenu;
class QProgressBar;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace pxr::ui {
class CheckComboBox;
class Dialogs;
class SpreadSheetBook;
}  // namespace pxr::ui

namespace pxr::planilha_activex {
struct DrillDownCells;
class FormulaWorkbook;
struct TabJobInputs;
}

namespace pxr::planilha_activex {

// References to components of the control that connected last, for code that runs without
// a control (the tab loading). They become null when their control goes.
struct PlanilhaComponents {
    QPointer<ui::SpreadSheetBook> cxSpreadSheetBook;
    QPointer<ui::CheckComboBox> cxCheckComboBoxCCusto;
    QPointer<ui::CheckComboBox> cxCheckComboBoxColunas;
    QPointer<QGroupBox> cxGroupBoxColunas;
    std::weak_ptr<db::Query> OracleDataSetPlanilhaAbasBlob;
};

// What one deliverable holds once per process: the engine with its function table, the
// record of the custom functions, and the components of the control that connected last.
struct PlanilhaDeliverable {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    PlanilhaComponents components;
};

class TPXR_Planilha : public ui::ActiveForm {
    Q_OBJECT

public:
    using Clock = std::function<QDate()>;

    // `today` gives the date the selectors start at (the local date when empty).
    explicit TPXR_Planilha(PlanilhaDeliverable& deliverable, QWidget* parent = nullptr, Clock today = {});
    ~TPXR_Planilha() override;

    // The control's own properties.
    QString p_string_conexao() const { return connectionString_; }
    // Stores the string, opens a new session with it and binds everything to it.
    void put_p_string_conexao(const QString& logon);
    std::int32_t p_planilha_id() const { return planilhaId_; }
    // Stores the identifier and opens that spreadsheet: directly, or its filter panel.
    void put_p_planilha_id(std::int32_t id);
    QString p_formula() const { return formula_; }
    void put_p_formula(const QString& formula) { formula_ = formula; }
    QString p_referencia() const { return referencia_; }
    void put_p_referencia(const QString& referencia) { referencia_ = referencia; }

    // Puts a drill-down request into p_referencia and tells the host (MostrarLancamentos).
    void requestLancamentos(const QString& request);

    // Where messages go (not owned); the real dialogs when never set.
    void setDialogs(ui::Dialogs* dialogs);

    // "Filtrar!": records the filter, passes it to the database and builds the workbook from
    // the stored tabs or the master workbook; the tabs arrive through a worker.
    void actFiltrarExecute();
    // "Exportar para Excel": the save dialog, then the workbook with its formulas or a copy
    // holding the values shown, written beside the file chosen and moved into place.
    void actExportarExecute();
    // "Lançamentos...", "Abrir Formação..." and "Abrir Receita...": the request behind the
    // selected figure goes into p_referencia, then MostrarLancamentos; warnings and failures
    // as each command has them.
    void actVisualizarLancamentosExecute();
    void actAbrirPlanilhaExecute();
    void actAberturaReceitaExecute();
    // Completion of a tab load: shows the export, drill-down and options commands.
    void ShowSheetCommands();
    // True while a tab load of this control runs or waits to run.
    bool isLoadingTabs() const { return jobPending_ || jobRunning_; }

    // Components.
    QToolBar* tlbPlanilha;
    QToolButton* ToolButtonOpcoes;
    QGroupBox* cxGroupBoxFiltros;
    QGroupBox* cxGroupBoxMes;
    QComboBox* cxImageComboBoxMes;
    QGroupBox* cxGroupBoxAno;
    QSpinBox* cxSpinEditAno;
    QGroupBox* cxGroupBoxColunas;
    ui::CheckComboBox* cxCheckComboBoxColunas;
    QGroupBox* cxGroupBoxCcusto;
    ui::CheckComboBox* cxCheckComboBoxCCusto;
    QCheckBox* cxCheckBoxMarcarTodos;
    SplitterBar* cxSplitter;
    QGroupBox* cxGroupBoxPlanilha;
    ui::SpreadSheetBook* cxSpreadSheetBook;
    // At the foot of the "Planilha" group while tabs load.
    QProgressBar* progressBarAbas;
    QMenu* pmOpcoes;

    // ActionListPlanilha, in list order.
    QAction* actRecalcularFormulas;
    QAction* actExportar;
    QAction* actAtualizarRecalcular;
    QAction* actVisualizarLancamentos;
    QAction* actFiltrar;
    QAction* actOcultarColuna;
    QAction* actExibirColuna;
    QAction* actOcultarLinha;
    QAction* actExibirLinha;
    QAction* actAutoRecalculo;
    QAction* actExibirGrade;
    QAction* actExibirCabecalho;
    QAction* actExibirFormulas;
    QAction* actMesclarCelulas;
    QAction* actDividirCelulas;
    QAction* actAbrirPlanilha;
    QAction* actAberturaReceita;
    QAction* actOcultar;
    QAction* actExibir;
    // The toolbar's place of ToolButtonOpcoes; its visibility is the button's.
    QAction* ToolButtonOpcoesAction;

    // Statements.
    db::Query OracleDataSetPlanilha;
    db::Query OracleDataSetOrganogramas;
    db::Query OracleDataSetRefFormula;
    db::Command OracleQueryGestao;
    db::Query OracleDataSetFiltros;
    std::shared_ptr<db::Query> OracleDataSetPlanilhaAbasBlob;
    db::Query OracleDataSetOrgGrupoPlanilha;
    db::Query OracleDataSetPlanilhaBlob;
    db::Query OracleDataSetAbas;

signals:
    // A drill-down request is ready in p_referencia.
    void mostrarLancamentos();
    // A tab load began with `total` tabs, placed (or skipped) tab `done`, and ended;
    // `complete` is false when it was cancelled or a tab did not load.
    void tabLoadStarted(int total);
    void tabLoaded(int done, int total);
    void tabLoadFinished(bool complete);

private:
    void buildToolbar();
    void buildFilterPanel();
    void buildActions();
    void buildOptionsMenu();
    void FormCreate(const Clock& today);

    void loadAndShowWorkbook();
    void showFilterPanel(const FilterGroups& groups);
    void fillCostCentres(bool checked);

    void hideOrShow(Lines lines, bool visible);
    void actOcultarColunaExecute();
    void actExibirColunaExecute();
    void actOcultarLinhaExecute();
    void actExibirLinhaExecute();
    void actOcultarExecute();
    void actExibirExecute();
    void actExibirGradeExecute();
    void actExibirCabecalhoExecute();
    void actExibirFormulasExecute();
    void actMesclarCelulasExecute();
    void actDividirCelulasExecute();
    void cxCheckBoxMarcarTodosClick();

    void filtrar();
    void setFiltro(const char* filtro, const std::string& valor);
    bool prepareMaster();
    void masterColumnPass();
    void startTabJob(planilha::TabLoadMode mode);
    void runTabJob(const TabJobInputs& inputs, std::stop_token stop);
    void cancelTabJob();
    void exportar();
    void chooseFormulaPage(db::Query& source);
    std::string selectedFormula();
    DrillDownCells readRequestCells(const std::string& formula);
    bool askOverwrite(const QString& file);

    PlanilhaDeliverable& deliverable_;
    std::unique_ptr<ui::Dialogs> ownDialogs_;
    ui::Dialogs* dialogs_;
    QString connectionString_;
    std::int32_t planilhaId_ = 0;
    QString formula_;
    QString referencia_;
    // Q and N of the open spreadsheet's last "Filtrar!"; nothing until one ran.
    std::optional<FilterCounts> lastFilter_;
    // The formula workbook of the open spreadsheet, filled by its first drill-down.
    std::unique_ptr<FormulaWorkbook> formulaWorkbook_;
    std::stop_source jobStop_{std::nostopstate};
    bool jobPending_ = false;
    bool jobRunning_ = false;
};

}  // namespace pxr::planilha_activex

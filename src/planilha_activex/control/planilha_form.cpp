// The form of the main control: its components with their starting states, the actions and
// the options menu, the creation handler and the view commands.
#include "pxr/planilha_activex/planilha_form.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "formula_workbook.h"
#include "images.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"
#include "pxr/ui/sync.h"

namespace pxr::planilha_activex {

namespace {

constexpr db::Control kPlanilha = db::Control::Planilha;

// A group of the filter panel: a label over its editor, at a fixed width.
QGroupBox* filterGroup(const char* name, int width, QWidget* parent) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedWidth(width);
    box->setFlat(true);
    return box;
}

QAction* action(QObject* owner, const char* name, const QString& caption, const QString& hint,
                const QIcon& icon, bool enabled, bool visible) {
    auto* a = new QAction(icon, caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setIconText(caption);  // the toolbar shows the caption whole, with its "..."
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    a->setEnabled(enabled);
    a->setVisible(visible);
    return a;
}

// The forms alive in this library, the latest last.
std::vector<TPXR_Planilha*>& livingForms() {
    static std::vector<TPXR_Planilha*> forms;
    return forms;
}

// Runs the synchronised calls when no form of the library is left to receive the wake-up.
class WakeReceiver final : public QObject {
public:
    using QObject::QObject;
    bool event(QEvent* event) override {
        if (event->type() != ui::kWakeMainThreadEvent) return QObject::event(event);
        ui::CheckSynchronize();
        return true;
    }
};

// A form going away hands the wake-up to the latest living form, or to the library's own
// receiver, so that no worker waits for ever and nothing is posted to a freed window.
void handOverWakeUp(TPXR_Planilha* leaving) {
    auto& forms = livingForms();
    std::erase(forms, leaving);
    if (!forms.empty()) {
        forms.back()->installWakeMainThreadHook();
        return;
    }
    auto* app = QCoreApplication::instance();
    if (!app) return;
    static QPointer<WakeReceiver> receiver;
    if (!receiver) receiver = new WakeReceiver(app);  // owned by the application object
    WakeReceiver* target = receiver.data();
    ui::setWakeMainThread([target] {
        QCoreApplication::postEvent(target, std::make_unique<QEvent>(static_cast<QEvent::Type>(ui::kWakeMainThreadEvent)).release());
    });
}

}  // namespace

TPXR_Planilha::TPXR_Planilha(PlanilhaDeliverable& deliverable, QWidget* parent, Clock today)
    : ui::ActiveForm(parent),
      OracleDataSetPlanilha(kPlanilha, "OracleDataSetPlanilha"),
      OracleDataSetOrganogramas(kPlanilha, "OracleDataSetOrganogramas"),
      OracleDataSetRefFormula(kPlanilha, "OracleDataSetRefFormula"),
      OracleQueryGestao(kPlanilha, "OracleQueryGestao"),
      OracleDataSetFiltros(kPlanilha, "OracleDataSetFiltros"),
      OracleDataSetPlanilhaAbasBlob(std::make_shared<db::Query>(kPlanilha, "OracleDataSetPlanilhaAbasBlob")),
      OracleDataSetOrgGrupoPlanilha(kPlanilha, "OracleDataSetOrgGrupoPlanilha"),
      OracleDataSetPlanilhaBlob(kPlanilha, "OracleDataSetPlanilhaBlob"),
      OracleDataSetAbas(kPlanilha, "OracleDataSetAbas"),
      deliverable_(deliverable),
      ownDialogs_(std::make_unique<ui::QtDialogs>(this)),
      dialogs_(ownDialogs_.get()) {
    setObjectName(QStringLiteral("PXR_Planilha"));
    setCaption(QStringLiteral("PXR_Planilha"));
    resize(870, 640);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    buildActions();
    buildOptionsMenu();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tlbPlanilha = new QToolBar(this);
    tlbPlanilha->setObjectName(QStringLiteral("tlbPlanilha"));
    buildToolbar();
    layout->addWidget(tlbPlanilha);

    cxGroupBoxFiltros = new QGroupBox(QStringLiteral("Filtrar Por..."), this);
    cxGroupBoxFiltros->setObjectName(QStringLiteral("cxGroupBoxFiltros"));
    cxGroupBoxFiltros->setFixedHeight(77);
    buildFilterPanel();
    cxGroupBoxFiltros->hide();
    layout->addWidget(cxGroupBoxFiltros);

    cxSplitter = new SplitterBar(cxGroupBoxFiltros, 8, this);
    cxSplitter->setObjectName(QStringLiteral("cxSplitter"));
    layout->addWidget(cxSplitter);

    cxGroupBoxPlanilha = new QGroupBox(QStringLiteral("Planilha"), this);
    cxGroupBoxPlanilha->setObjectName(QStringLiteral("cxGroupBoxPlanilha"));
    QFont title = font();
    title.setPointSize(12);
    title.setBold(true);
    cxGroupBoxPlanilha->setFont(title);
    auto* sheetLayout = new QVBoxLayout(cxGroupBoxPlanilha);
    sheetLayout->setContentsMargins(2, 2, 2, 2);
    cxSpreadSheetBook = new ui::SpreadSheetBook(deliverable_.engine, cxGroupBoxPlanilha);
    cxSpreadSheetBook->setObjectName(QStringLiteral("cxSpreadSheetBook"));
    cxSpreadSheetBook->setFont(font());
    cxSpreadSheetBook->setDefaultColumnWidth(100);
    cxSpreadSheetBook->setDefaultRowHeight(17);
    cxSpreadSheetBook->setColumnHeaderHeight(17);
    cxSpreadSheetBook->setContextMenu(pmOpcoes);
    cxSpreadSheetBook->setDialogs(dialogs_);
    cxSpreadSheetBook->hide();
    sheetLayout->addWidget(cxSpreadSheetBook);
    progressBarAbas = new QProgressBar(cxGroupBoxPlanilha);
    progressBarAbas->setObjectName(QStringLiteral("progressBarAbas"));
    progressBarAbas->setFont(font());
    progressBarAbas->setTextVisible(true);
    progressBarAbas->setAlignment(Qt::AlignCenter);
    progressBarAbas->hide();
    sheetLayout->addWidget(progressBarAbas);
    layout->addWidget(cxGroupBoxPlanilha, 1);

    FormCreate(today);
}

TPXR_Planilha::~TPXR_Planilha() {
    cancelTabJob();
    handOverWakeUp(this);
}

void TPXR_Planilha::setDialogs(ui::Dialogs* dialogs) {
    dialogs_ = dialogs ? dialogs : ownDialogs_.get();
    cxSpreadSheetBook->setDialogs(dialogs_);
}

void TPXR_Planilha::requestLancamentos(const QString& request) {
    referencia_ = request;
    emit mostrarLancamentos();
}

void TPXR_Planilha::buildActions() {
    const QIcon none;
    actRecalcularFormulas = action(this, "actRecalcularFormulas", QStringLiteral("Recalcular"),
                                   QStringLiteral("Efetuar o recálculo das fórmulas da planilha"), ilImagePlanilha(1), false, false);
    actExportar = action(this, "actExportar", QStringLiteral("Exportar para Excel"),
                         QStringLiteral("Exportar os dados da planilha para um arquivo do Excel"), ImageListPlanilha24(0), true, false);
    actAtualizarRecalcular = action(
        this, "actAtualizarRecalcular", QStringLiteral("Atualizar"),
        QStringLiteral("Retornar o arquivo da planilha ao ponto em que a planilha foi aberta, recalculando todas as fórmulas"),
        none, false, false);
    actVisualizarLancamentos = action(this, "actVisualizarLancamentos", QStringLiteral("Lançamentos..."),
                                      QStringLiteral("Visualizar os lançamentos contábeis presentes nesta fórmula, que geraram este valor"),
                                      ImageListPlanilha24(1), true, true);
    actFiltrar = action(this, "actFiltrar", QStringLiteral("Filtrar!"),
                        QStringLiteral("Filtrar os dados da planilha segundo os parâmetros preenchidos abaixo"), ImageListPlanilha24(4),
                        true, true);
    actOcultarColuna = action(this, "actOcultarColuna", QStringLiteral("Ocultar Colunas"), {}, ilImagePlanilha(10), true, true);
    actExibirColuna = action(this, "actExibirColuna", QStringLiteral("Exibir Colunas"), {}, ilImagePlanilha(11), true, true);
    actOcultarLinha = action(this, "actOcultarLinha", QStringLiteral("Ocultar Linhas"), {}, ilImagePlanilha(10), true, true);
    actExibirLinha = action(this, "actExibirLinha", QStringLiteral("Exibir Linhas"), {}, ilImagePlanilha(11), true, true);
    actAutoRecalculo = action(this, "actAutoRecalculo", QStringLiteral("Recálculo Automático"), {}, none, false, false);
    actExibirGrade = action(this, "actExibirGrade", QStringLiteral("Exibir Grade"), {}, none, true, true);
    actExibirCabecalho = action(this, "actExibirCabecalho", QStringLiteral("Exibir Cabeçalhos"), {}, none, true, true);
    actExibirFormulas = action(this, "actExibirFormulas", QStringLiteral("Exibir Fórmulas"), {}, none, true, true);
    actMesclarCelulas = action(this, "actMesclarCelulas", QStringLiteral("Mesclar Células"), {}, ilImagePlanilha(5), false, false);
    actDividirCelulas = action(this, "actDividirCelulas", QStringLiteral("Dividir Células"), {}, ilImagePlanilha(6), false, false);
    actAbrirPlanilha = action(this, "actAbrirPlanilha", QStringLiteral("Abrir Formação..."), {}, ImageListPlanilha24(2), true, false);
    actAberturaReceita = action(this, "actAberturaReceita", QStringLiteral("Abrir Receita..."), {}, ImageListPlanilha24(3), true, false);
    actOcultar = action(this, "actOcultar", QStringLiteral("Ocultar"), {}, ilImagePlanilha(10), true, true);
    actExibir = action(this, "actExibir", QStringLiteral("Exibir"), {}, ilImagePlanilha(11), true, true);
    for (QAction* toggle : {actAutoRecalculo, actExibirGrade, actExibirCabecalho, actExibirFormulas}) toggle->setCheckable(true);
    actExibirGrade->setChecked(true);

    connect(actFiltrar, &QAction::triggered, this, &TPXR_Planilha::actFiltrarExecute);
    connect(actExportar, &QAction::triggered, this, &TPXR_Planilha::actExportarExecute);
    connect(actVisualizarLancamentos, &QAction::triggered, this, &TPXR_Planilha::actVisualizarLancamentosExecute);
    connect(actAbrirPlanilha, &QAction::triggered, this, &TPXR_Planilha::actAbrirPlanilhaExecute);
    connect(actAberturaReceita, &QAction::triggered, this, &TPXR_Planilha::actAberturaReceitaExecute);
    connect(actOcultarColuna, &QAction::triggered, this, &TPXR_Planilha::actOcultarColunaExecute);
    connect(actExibirColuna, &QAction::triggered, this, &TPXR_Planilha::actExibirColunaExecute);
    connect(actOcultarLinha, &QAction::triggered, this, &TPXR_Planilha::actOcultarLinhaExecute);
    connect(actExibirLinha, &QAction::triggered, this, &TPXR_Planilha::actExibirLinhaExecute);
    connect(actOcultar, &QAction::triggered, this, &TPXR_Planilha::actOcultarExecute);
    connect(actExibir, &QAction::triggered, this, &TPXR_Planilha::actExibirExecute);
    connect(actExibirGrade, &QAction::triggered, this, &TPXR_Planilha::actExibirGradeExecute);
    connect(actExibirCabecalho, &QAction::triggered, this, &TPXR_Planilha::actExibirCabecalhoExecute);
    connect(actExibirFormulas, &QAction::triggered, this, &TPXR_Planilha::actExibirFormulasExecute);
    connect(actMesclarCelulas, &QAction::triggered, this, &TPXR_Planilha::actMesclarCelulasExecute);
    connect(actDividirCelulas, &QAction::triggered, this, &TPXR_Planilha::actDividirCelulasExecute);
}

void TPXR_Planilha::buildOptionsMenu() {
    pmOpcoes = new QMenu(this);
    pmOpcoes->setObjectName(QStringLiteral("pmOpcoes"));
    QMenu* coluna = pmOpcoes->addMenu(ilImagePlanilha(12), QStringLiteral("Coluna"));
    coluna->addAction(actOcultarColuna);
    coluna->addAction(actExibirColuna);
    QMenu* linha = pmOpcoes->addMenu(ilImagePlanilha(13), QStringLiteral("Linha"));
    linha->addAction(actOcultarLinha);
    linha->addAction(actExibirLinha);
    pmOpcoes->addAction(actExibirCabecalho);
    pmOpcoes->addAction(actExibirFormulas);
    pmOpcoes->addAction(actExibirGrade);
    pmOpcoes->addAction(actAutoRecalculo);
}

void TPXR_Planilha::buildToolbar() {
    tlbPlanilha->setMovable(false);
    tlbPlanilha->setFloatable(false);
    tlbPlanilha->setIconSize(QSize(24, 24));
    tlbPlanilha->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    ToolButtonOpcoes = new QToolButton(tlbPlanilha);
    ToolButtonOpcoes->setObjectName(QStringLiteral("ToolButtonOpcoes"));
    ToolButtonOpcoes->setText(QStringLiteral("Opções..."));
    ToolButtonOpcoes->setIcon(ImageListPlanilha24(5));
    ToolButtonOpcoes->setMenu(pmOpcoes);
    ToolButtonOpcoes->setPopupMode(QToolButton::MenuButtonPopup);
    ToolButtonOpcoes->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButtonOpcoes->setIconSize(QSize(24, 24));
    ToolButtonOpcoes->setAutoRaise(true);
    connect(ToolButtonOpcoes, &QToolButton::clicked, ToolButtonOpcoes, &QToolButton::showMenu);

    tlbPlanilha->addAction(actFiltrar);
    tlbPlanilha->addAction(actVisualizarLancamentos);
    tlbPlanilha->addAction(actAbrirPlanilha);
    tlbPlanilha->addAction(actAberturaReceita);
    ToolButtonOpcoesAction = tlbPlanilha->addWidget(ToolButtonOpcoes);
    ToolButtonOpcoesAction->setVisible(false);
    tlbPlanilha->addAction(actExportar);
    for (QAction* a : tlbPlanilha->actions())
        if (QWidget* button = tlbPlanilha->widgetForAction(a)) button->setMinimumSize(99, 44);
}

void TPXR_Planilha::buildFilterPanel() {
    auto* row = new QHBoxLayout(cxGroupBoxFiltros);
    row->setContentsMargins(6, 2, 6, 4);
    row->setSpacing(4);
    const auto column = [](QGroupBox* box, const QString& label) {
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(4, 2, 4, 2);
        v->setSpacing(2);
        auto* top = new QHBoxLayout;
        top->addWidget(new QLabel(label, box));
        top->addStretch(1);
        v->addLayout(top);
        return std::pair{v, top};
    };

    cxGroupBoxMes = filterGroup("cxGroupBoxMes", 135, cxGroupBoxFiltros);
    cxImageComboBoxMes = new QComboBox(cxGroupBoxMes);
    cxImageComboBoxMes->setObjectName(QStringLiteral("cxImageComboBoxMes"));
    const char* months[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho",
                            "Julho", "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 0; m < 12; ++m) cxImageComboBoxMes->addItem(QString::fromUtf8(months[m]), QString::number(m + 1));
    column(cxGroupBoxMes, QStringLiteral("Mês:")).first->addWidget(cxImageComboBoxMes);

    cxGroupBoxAno = filterGroup("cxGroupBoxAno", 84, cxGroupBoxFiltros);
    cxSpinEditAno = new QSpinBox(cxGroupBoxAno);
    cxSpinEditAno->setObjectName(QStringLiteral("cxSpinEditAno"));
    cxSpinEditAno->setRange(1, 9999);
    cxSpinEditAno->setAlignment(Qt::AlignCenter);
    column(cxGroupBoxAno, QStringLiteral("Ano:")).first->addWidget(cxSpinEditAno);

    const auto checkList = [](ui::CheckComboBox* list, const char* name) {
        list->setObjectName(QString::fromLatin1(name));
        list->setEmptySelectionText(QStringLiteral("Nenhum selecionado"));
        list->setDropDownRows(20);
        list->setDropDownSizeable(true);
    };
    cxGroupBoxColunas = filterGroup("cxGroupBoxColunas", 204, cxGroupBoxFiltros);
    cxCheckComboBoxColunas = new ui::CheckComboBox(cxGroupBoxColunas);
    checkList(cxCheckComboBoxColunas, "cxCheckComboBoxColunas");
    column(cxGroupBoxColunas, QStringLiteral("Colunas:")).first->addWidget(cxCheckComboBoxColunas);

    cxGroupBoxCcusto = filterGroup("cxGroupBoxCcusto", 324, cxGroupBoxFiltros);
    cxCheckComboBoxCCusto = new ui::CheckComboBox(cxGroupBoxCcusto);
    checkList(cxCheckComboBoxCCusto, "cxCheckComboBoxCCusto");
    cxCheckBoxMarcarTodos = new QCheckBox(QStringLiteral("Marcar/Desmarcar Todos"), cxGroupBoxCcusto);
    cxCheckBoxMarcarTodos->setObjectName(QStringLiteral("cxCheckBoxMarcarTodos"));
    cxCheckBoxMarcarTodos->setChecked(true);
    connect(cxCheckBoxMarcarTodos, &QCheckBox::clicked, this, &TPXR_Planilha::cxCheckBoxMarcarTodosClick);
    auto [ccusto, ccustoTop] = column(cxGroupBoxCcusto, QStringLiteral("Centro de Custo:"));
    ccustoTop->addWidget(cxCheckBoxMarcarTodos);
    ccusto->addWidget(cxCheckComboBoxCCusto);

    for (QGroupBox* box : {cxGroupBoxMes, cxGroupBoxAno, cxGroupBoxColunas, cxGroupBoxCcusto}) row->addWidget(box);
    row->addStretch(1);
}

void TPXR_Planilha::FormCreate(const Clock& today) {
    const QDate date = today ? today() : QDate::currentDate();
    cxSpinEditAno->setValue(date.year());
    cxImageComboBoxMes->setCurrentIndex(date.month() - 1);
    deliverable_.context.FilterYear = std::to_string(date.year());
    deliverable_.context.FilterMonth = std::to_string(date.month());
    installWakeMainThreadHook();
    livingForms().push_back(this);
}

// --- view commands ---------------------------------------------------------------------------

void TPXR_Planilha::hideOrShow(Lines lines, bool visible) {
    sheet::Book& book = cxSpreadSheetBook->book();
    if (book.pageCount() == 0) return;
    ui::UpdateBracket bracket(*cxSpreadSheetBook);
    setSelectionLinesVisible(book.page(book.activePage()), lines, visible);
    cxSpreadSheetBook->refresh();
}

void TPXR_Planilha::actOcultarColunaExecute() { hideOrShow(Lines::Columns, false); }
void TPXR_Planilha::actExibirColunaExecute() { hideOrShow(Lines::Columns, true); }
void TPXR_Planilha::actOcultarLinhaExecute() { hideOrShow(Lines::Rows, false); }
void TPXR_Planilha::actExibirLinhaExecute() { hideOrShow(Lines::Rows, true); }
void TPXR_Planilha::actOcultarExecute() { hideOrShow(Lines::Both, false); }
void TPXR_Planilha::actExibirExecute() { hideOrShow(Lines::Both, true); }

void TPXR_Planilha::actExibirGradeExecute() { cxSpreadSheetBook->setShowGrid(actExibirGrade->isChecked()); }
void TPXR_Planilha::actExibirCabecalhoExecute() { cxSpreadSheetBook->setShowHeaders(actExibirCabecalho->isChecked()); }
void TPXR_Planilha::actExibirFormulasExecute() { cxSpreadSheetBook->setShowFormulas(actExibirFormulas->isChecked()); }

void TPXR_Planilha::actMesclarCelulasExecute() {
    sheet::Book& book = cxSpreadSheetBook->book();
    if (book.pageCount() == 0) return;
    ui::UpdateBracket bracket(*cxSpreadSheetBook);
    sheet::Page& page = book.page(book.activePage());
    page.merge(page.selection());
    cxSpreadSheetBook->refresh();
}

void TPXR_Planilha::actDividirCelulasExecute() {
    sheet::Book& book = cxSpreadSheetBook->book();
    if (book.pageCount() == 0) return;
    ui::UpdateBracket bracket(*cxSpreadSheetBook);
    sheet::Page& page = book.page(book.activePage());
    page.unmerge(page.selection());
    cxSpreadSheetBook->refresh();
}

void TPXR_Planilha::cxCheckBoxMarcarTodosClick() {
    const bool on = cxCheckBoxMarcarTodos->isChecked();
    using State = ui::CheckComboBox::State;
    for (int i = 0; i < cxCheckComboBoxCCusto->count(); ++i) {
        const State state = cxCheckComboBoxCCusto->state(i);
        if (on && state == State::Unchecked) cxCheckComboBoxCCusto->setState(i, State::Checked);
        if (!on && state == State::Checked) cxCheckComboBoxCCusto->setState(i, State::Unchecked);
    }
}

}  // namespace pxr::planilha_activex

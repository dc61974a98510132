/*
 * Builds the main window with three ControlPages as tabs, in the same order as the Page values.
 * Index i of pages_, tab i and Page i are therefore the same page. A successful logon keeps a db
 * Session, used to list spreadsheets and read postings, and passes the same logon text to every
 * available control. Requests raised by the first two pages come back through requested. They are
 * answered with postings lists, the detail page or informational messages, each shown non-modally
 * through showAnswer. Settings are read at construction and for the connect dialog, and written
 * when a logon is accepted and when the window closes.
 */
#include "host_window.h"

#include <algorithm>

#include <QAction>
#include <QPushButton>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "connect_dialog.h"
#include "control_page.h"
#include "postings_dialog.h"
#include "pxr/cons_planilha_activex/type_library.h"
#include "pxr/db/logon.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"
#include "pxr/planilha/type_library.h"
#include "pxr/planilha_activex/type_library.h"

namespace pxr::host {

namespace {

// The detail kind sets only its connection and text opening members. Its formula, referencia and
// event dispid stay 0, so its Sink never fires. The main kind has formula 0, so its requests carry
// an empty formula.
std::array<ControlKind, 3> controlKinds() {
    namespace main = planilha_activex::dispid;
    namespace earlier = planilha::dispid;
    namespace detail = cons_planilha_activex::dispid;
    return {{
        {&planilha_activex::typeLibrary(), QStringLiteral("Planilha"), PXR_PLANILHA_LIBRARY, main::p_string_conexao,
         main::p_planilha_id, false, 0, main::p_referencia, main::MostrarLancamentos},
        {&planilha::typeLibrary(), QStringLiteral("Consulta anterior"), PXR_CONSULTA_LIBRARY, earlier::p_string_conexao,
         earlier::p_planilha_id, false, earlier::p_formula, earlier::p_referencia, earlier::MostrarLancamentos},
        {&cons_planilha_activex::typeLibrary(), QStringLiteral("Detalhe da célula"), PXR_DETALHE_LIBRARY,
         detail::p_string_conexao, detail::p_parametro, true},
    }};
}

struct StoredSpreadsheet {
    int id;
    QString title;
};

// The guard closes the query on return or on a throw. Query errors propagate to
// openSpreadsheetInteractively, which catches them.
std::vector<StoredSpreadsheet> storedSpreadsheets(const std::shared_ptr<db::Session>& session) {
    db::StatementDef def{db::Control::Planilha,
                         "pxr-host spreadsheets",
                         db::StatementKind::Query,
                         {},
                         "select planilha_id, titulo from v$planilha order by titulo, planilha_id",
                         {},
                         {{"PLANILHA_ID", db::FieldType::Number}, {"TITULO", db::FieldType::String}}};
    db::Query query(def, session);
    query.open();
    db::Query::CloseOnExit closing(query);
    std::vector<StoredSpreadsheet> out;
    for (query.first(); !query.eof(); query.next())
        out.push_back({static_cast<int>(query.field("PLANILHA_ID").asInteger()),
                       QString::fromStdString(query.field("TITULO").asString())});
    return out;
}

// Undoes the quoting done by the connect dialog by stripping one enclosing pair: "/tmp/x.db" with
// its quotes becomes /tmp/x.db. The size check keeps a lone quote character as it is.
QString unquoted(const std::string& part) {
    QString s = QString::fromStdString(part);
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) s = s.mid(1, s.size() - 2);
    return s;
}

}  // namespace

HostWindow::HostWindow(HostSettings settings, QString demoDatabase, QWidget* parent)
    : QMainWindow(parent), settings_(std::move(settings)), demoDatabase_(std::move(demoDatabase)) {
    setWindowTitle(QStringLiteral("PXR Planilha"));
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    const auto kinds = controlKinds();
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        pages_[i] = new ControlPage(kinds[i], tabs_);
        tabs_->addTab(pages_[i], kinds[i].caption);
    }
    // The main control's formula is always empty (its kind has formula 0), so only referencia is
    // passed on.
    connect(pages_[0], &ControlPage::requested, this,
            [this](const QString&, const QString& referencia) { answerPlanilhaRequest(referencia); });
    connect(pages_[1], &ControlPage::requested, this, &HostWindow::answerConsultaRequest);
    setCentralWidget(tabs_);

    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    QAction* connectAction = file->addAction(QStringLiteral("&Conectar..."), this, &HostWindow::connectInteractively);
    connectAction->setObjectName(QStringLiteral("conectar"));
    QAction* open = file->addAction(QStringLiteral("&Abrir planilha..."), this, &HostWindow::openSpreadsheetInteractively);
    open->setObjectName(QStringLiteral("abrirPlanilha"));
    open->setShortcut(QKeySequence::Open);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Sai&r"), this, &QWidget::close);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&Exibir"));
    for (int i = 0; i < 3; ++i) {
        QAction* show = view->addAction(QLatin1Char('&') + kinds[static_cast<std::size_t>(i)].caption, this,
                                        [this, i] { showPage(static_cast<Page>(i)); });
        // Qt::Key_1 to Key_3 are consecutive codes, so adding i gives Ctrl+1, Ctrl+2 and Ctrl+3.
        show->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + i)));
    }

    status_ = new QLabel(this);
    statusBar()->addPermanentWidget(status_);
    updateStatus();

    resize(1100, 760);
    // The default size is set first, so a saved geometry, when there is one, overrides it.
    if (const QByteArray geometry = settings_.geometry(); !geometry.isEmpty()) restoreGeometry(geometry);
    // Clamping keeps a stale or edited page value in the file inside the three tabs.
    tabs_->setCurrentIndex(std::clamp(settings_.page(), 0, 2));
}

HostWindow::~HostWindow() = default;

ControlPage& HostWindow::page(Page page) const { return *pages_[static_cast<std::size_t>(page)]; }
void HostWindow::showPage(Page page) { tabs_->setCurrentIndex(static_cast<int>(page)); }
Page HostWindow::currentPage() const { return static_cast<Page>(tabs_->currentIndex()); }

// The session is replaced only after connect succeeds, so a failed logon leaves the previous
// session and status as they were. A control that rejects the logon only writes to the status bar,
// and the logon still counts as successful.
QString HostWindow::logOn(const QString& logon) {
    auto session = db::Session::create();
    try {
        session->connect(logon.toStdString());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    session_ = std::move(session);
    const db::LogonParts parts = db::splitLogon(logon.toStdString());
    // The user shown comes from the session. The database comes from the logon text, with its
    // quotes removed.
    user_ = QString::fromStdString(session_->userName());
    database_ = unquoted(parts.database);
    for (ControlPage* p : pages_) {
        if (!p->available()) continue;
        if (const QString error = p->connectTo(logon); !error.isEmpty())
            statusBar()->showMessage(p->kind().caption + QStringLiteral(": ") + error);
    }
    updateStatus();
    return {};
}

QString HostWindow::openSpreadsheet(Page which, int planilhaId) {
    ControlPage& p = page(which);
    const QString error = p.open(planilhaId);
    // Success clears any earlier error that is still shown in the status bar.
    if (error.isEmpty()) statusBar()->clearMessage();
    return error;
}

ConnectDialog* HostWindow::makeConnectDialog() {
    auto* dialog = new ConnectDialog([this](const QString& logon) { return logOn(logon); }, this);
    // The dialog deletes itself once closed, so callers must not keep the pointer past that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString user = settings_.user();
    // The demo database fills in when no database has been saved yet. The keyring lookup below
    // uses this same value.
    const QString database = settings_.database().isEmpty() ? demoDatabase_ : settings_.database();
    dialog->setUser(user);
    dialog->setDatabase(database);
    dialog->setRemember(settings_.rememberPassword());
    if (settings_.rememberPassword() && !user.isEmpty())
        if (const auto password = keyring::readPassword(user, database)) dialog->setPassword(*password);
    // Runs only after a logon succeeded, because ConnectDialog::accept reaches QDialog::accept
    // only then. It saves what was typed, and either stores the password or removes any stored
    // one.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        settings_.setLogon(dialog->user(), dialog->database(), dialog->remember());
        if (dialog->remember()) {
            if (!keyring::writePassword(dialog->user(), dialog->database(), dialog->password()))
                statusBar()->showMessage(QStringLiteral("Nenhum chaveiro respondeu: a senha não foi guardada."), 8000);
        } else {
            keyring::forgetPassword(dialog->user(), dialog->database());
        }
    });
    return dialog;
}

void HostWindow::connectInteractively() {
    ConnectDialog* dialog = makeConnectDialog();
    // open() returns at once. Everything that follows a logon happens in the dialog's callback and
    // its accepted handler.
    dialog->open();
}

void HostWindow::openSpreadsheetInteractively() {
    if (!session_) {
        showMessage(QStringLiteral("Abrir planilha"), QStringLiteral("Conecte-se primeiro (Arquivo, Conectar...)."));
        return;
    }
    // The spreadsheet opens in the query control shown; from the cell-detail page, the main one.
    const Page target = currentPage() == Page::Consulta ? Page::Consulta : Page::Planilha;
    // Listing failures, such as a query error, become a message, and no chooser is shown.
    std::vector<StoredSpreadsheet> stored;
    try {
        stored = storedSpreadsheets(session_);
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Abrir planilha"), QString::fromUtf8(e.what()));
        return;
    }
    QDialog chooser(this);
    chooser.setWindowTitle(QStringLiteral("Abrir planilha em “%1”").arg(page(target).kind().caption));
    auto* layout = new QVBoxLayout(&chooser);
    auto* filter = new QLineEdit(&chooser);
    filter->setPlaceholderText(QStringLiteral("Procurar pelo título"));
    filter->setClearButtonEnabled(true);
    layout->addWidget(filter);
    auto* list = new QListWidget(&chooser);
    for (const StoredSpreadsheet& s : stored) {
        auto* item = new QListWidgetItem(QStringLiteral("%1   (%2)").arg(s.title).arg(s.id), list);
        item->setData(Qt::UserRole, s.id);
    }
    // With no stored spreadsheets there is no current row, so the check after exec returns without
    // opening anything.
    list->setCurrentRow(0);
    layout->addWidget(list, 1);
    // Matching is a case-insensitive substring test on the shown text, which includes the id in
    // parentheses, so typing an id also matches.
    connect(filter, &QLineEdit::textChanged, list, [list](const QString& text) {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setHidden(!list->item(i)->text().contains(text, Qt::CaseInsensitive));
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &chooser);
    buttons->button(QDialogButtonBox::Open)->setText(QStringLiteral("Abrir"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, &chooser, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &chooser, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, &chooser, &QDialog::accept);
    layout->addWidget(buttons);
    chooser.resize(460, 420);
    if (chooser.exec() != QDialog::Accepted || !list->currentItem()) return;
    showPage(target);
    // The id was stored as item data, so the title text is never parsed back.
    if (const QString error = openSpreadsheet(target, list->currentItem()->data(Qt::UserRole).toInt()); !error.isEmpty())
        statusBar()->showMessage(error);
}

// lastAnswer_ is a QPointer, so it becomes null once the answer closes and deletes itself.
void HostWindow::showAnswer(QWidget* answer) {
    answer->setAttribute(Qt::WA_DeleteOnClose);
    answer->show();
    answer->raise();
    answer->activateWindow();
    lastAnswer_ = answer;
}

void HostWindow::showMessage(const QString& title, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, this);
    // Non-modal, so the controls stay usable while the message is open.
    box->setModal(false);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    showAnswer(box);
}

void HostWindow::showPostings(const PostingsFilter& filter) {
    if (!session_) {
        showMessage(QStringLiteral("Lançamentos"), QStringLiteral("Conecte-se primeiro (Arquivo, Conectar...)."));
        return;
    }
    try {
        // Reading or showing the postings can throw, and the error is turned into a message
        // instead.
        const std::vector<Posting> postings = readPostings(session_, filter);
        showAnswer(new PostingsDialog(QString::fromStdString(describe(filter)), postings, filter.budget, this));
    } catch (const std::exception& e) {
        showMessage(QStringLiteral("Lançamentos"), QString::fromUtf8(e.what()));
    }
}

void HostWindow::answerPlanilhaRequest(const QString& referencia) {
    // postingsFilter is evaluated before showPostings is entered, outside showPostings' own try,
    // so its RequestError is caught here.
    const Request request = parseRequest(referencia.toStdString());
    const auto value = [&](const char* key) { return QString::fromStdString(request.value(key)); };
    switch (request.kind) {
    case RequestKind::Realizado:
    case RequestKind::Orcado:
        try {
            showPostings(postingsFilter(request));
        } catch (const RequestError& e) {
            showMessage(QStringLiteral("Lançamentos"), QString::fromUtf8(e.what()));
        }
        return;
    case RequestKind::Planilha: {
        ControlPage& detail = page(Page::Detalhe);
        // The detail page is shown even when opening fails, and the error appears beside it.
        const QString error = detail.open(value("PARAMETROS"));
        showPage(Page::Detalhe);
        if (!error.isEmpty()) showMessage(QStringLiteral("Formação"), error);
        return;
    }
    case RequestKind::Receita:
        showMessage(QStringLiteral("Abertura da receita"),
                    QStringLiteral("Centro de custo: %1\nMês: %2\nAno: %3\nModalidade: %4\nTipo de venda: %5\n\n"
                                   "A base de demonstração não tem a abertura da receita por modalidade e tipo de venda.")
                        .arg(value("COD_CENTRO_CUSTO"), value("MES"), value("ANO"), value("MODALIDADE"), value("TIPO_VENDA")));
        return;
    case RequestKind::Unknown:
        // Breaking rather than returning sends an unknown request to the general message after the
        // switch.
        break;
    }
    showMessage(QStringLiteral("Pedido da planilha"),
                QStringLiteral("A planilha pediu algo que este programa não sabe mostrar:\n\n%1").arg(referencia));
}

void HostWindow::answerConsultaRequest(const QString& formula, const QString& referencia) {
    // Either parse step can come back empty, for example a formula that is not a ledger call. Both
    // cases fall through to a message listing the formula and the referenced values.
    if (const auto call = parseLedgerCall(formula.toStdString(), referencia.toStdString()))
        if (const auto filter = postingsFilter(*call)) {
            showPostings(*filter);
            return;
        }
    QString text = QStringLiteral("Fórmula: %1").arg(formula);
    const auto values = parseReferenceValues(referencia.toStdString());
    if (!values.empty()) text += QStringLiteral("\n\nValores:");
    for (const auto& [reference, value] : values)
        text += QStringLiteral("\n%1 = %2").arg(QString::fromStdString(reference), QString::fromStdString(value));
    showMessage(QStringLiteral("Lançamentos"), text);
}

void HostWindow::updateStatus() {
    status_->setText(session_ ? QStringLiteral("Usuário: %1    Banco de dados: %2").arg(user_, database_)
                              : QStringLiteral("Não conectado"));
}

void HostWindow::closeEvent(QCloseEvent* event) {
    // The geometry and tab are saved before the base handler runs, on every close, even when the
    // window was never connected.
    settings_.setWindow(saveGeometry(), tabs_->currentIndex());
    QMainWindow::closeEvent(event);
}

}  // namespace pxr::host

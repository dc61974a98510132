/*
 * Builds the connect form: user, masked password, a database path with a file browser, a remember
 * box, and an error label that stays hidden until a logon fails. The LogOn callback given at
 * construction decides whether the dialog may close, and it receives the text that logonText
 * builds from the three fields. The setters and getters only write and read the widgets. A caller
 * fills them before showing the dialog and reads them after accepted.
 */
#include "connect_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pxr::host {

namespace {

// Adds double quotes only when the part holds a slash or an at sign, so that splitting on those
// characters cannot cut inside it. A plain name such as ana comes back unchanged.
QString quoted(const QString& part) {
    return part.contains(QLatin1Char('/')) || part.contains(QLatin1Char('@')) ? QLatin1Char('"') + part + QLatin1Char('"')
                                                                              : part;
}

}  // namespace

// Example: user ana, password p@ss and database /tmp/x.db give ana/"p@ss"@"/tmp/x.db". The
// password is quoted because it holds an at sign, and the path because it holds slashes.
QString logonText(const QString& user, const QString& password, const QString& database) {
    return quoted(user) + QLatin1Char('/') + quoted(password) + QLatin1Char('@') + quoted(database);
}

// Every widget is parented to the dialog or sits in its layouts, so Qt deletes them with it. The
// object names let code find the fields by name through findChild.
ConnectDialog::ConnectDialog(LogOn logOn, QWidget* parent) : QDialog(parent), logOn_(std::move(logOn)) {
    setWindowTitle(QStringLiteral("Conectar"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    user_ = new QLineEdit(this);
    user_->setObjectName(QStringLiteral("user"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    database_ = new QLineEdit(this);
    database_->setObjectName(QStringLiteral("database"));
    database_->setMinimumWidth(320);
    auto* browse = new QPushButton(QStringLiteral("&Procurar..."), this);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The chooser starts from the current database text. Cancelling returns an empty name,
        // which leaves the field as it was.
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Banco de dados"), database_->text(),
                                                          QStringLiteral("Banco de dados (*.db *.sqlite);;Todos os arquivos (*)"));
        if (!file.isEmpty()) database_->setText(file);
    });
    auto* databaseRow = new QHBoxLayout;
    databaseRow->addWidget(database_, 1);
    databaseRow->addWidget(browse);
    form->addRow(QStringLiteral("&Usuário:"), user_);
    form->addRow(QStringLiteral("&Senha:"), password_);
    auto* databaseLabel = new QLabel(QStringLiteral("&Banco de dados:"), this);
    // The database row is a layout rather than a single widget, so the label needs an explicit
    // buddy for its mnemonic to move focus to the path field.
    databaseLabel->setBuddy(database_);
    form->addRow(databaseLabel, databaseRow);
    layout->addLayout(form);
    remember_ = new QCheckBox(QStringLiteral("&Lembrar senha"), this);
    remember_->setObjectName(QStringLiteral("remember"));
    layout->addWidget(remember_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #b00020"));
    error_->hide();
    layout->addWidget(error_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Conectar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // accepted is routed to the overridden accept, so the OK button first tries the logon instead
    // of closing the dialog straight away.
    connect(buttons, &QDialogButtonBox::accepted, this, &ConnectDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ConnectDialog::reject);
    layout->addWidget(buttons);
    // Without these calls, tab order would follow creation order, which puts the browse button
    // after the checkbox and the buttons.
    setTabOrder(user_, password_);
    setTabOrder(password_, database_);
    setTabOrder(database_, browse);
    setTabOrder(browse, remember_);
}

void ConnectDialog::setUser(const QString& user) { user_->setText(user); }
void ConnectDialog::setPassword(const QString& password) { password_->setText(password); }
void ConnectDialog::setDatabase(const QString& database) { database_->setText(database); }
void ConnectDialog::setRemember(bool remember) { remember_->setChecked(remember); }
QString ConnectDialog::user() const { return user_->text(); }
QString ConnectDialog::password() const { return password_->text(); }
QString ConnectDialog::database() const { return database_->text(); }
bool ConnectDialog::remember() const { return remember_->isChecked(); }
// The text is built from the widgets each time, so it always matches what is on screen now.
QString ConnectDialog::logon() const { return logonText(user(), password(), database()); }

// Success hides any earlier error and closes the dialog through QDialog::accept, which emits
// accepted. Failure keeps the dialog open, shows the callback's text, and clears and focuses the
// password for a new try.
void ConnectDialog::accept() {
    const QString message = logOn_(logon());
    if (message.isEmpty()) {
        error_->hide();
        QDialog::accept();
        return;
    }
    error_->setText(message);
    error_->show();
    password_->clear();
    password_->setFocus();
}

}  // namespace pxr::host

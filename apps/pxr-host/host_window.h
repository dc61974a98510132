#pragma once
// The host's window: the three controls as pages switched by tabs and Ctrl+1 to Ctrl+3,
// the menus, a status bar with the user and the database, and the answers to the requests
// the controls raise with MostrarLancamentos.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>

#include "host_settings.h"

class QLabel;
class QTabWidget;

namespace pxr::db {
class Session;
}

namespace pxr::host {

class ConnectDialog;
class ControlPage;
struct PostingsFilter;

enum class Page { Planilha, Consulta, Detalhe };

class HostWindow : public QMainWindow {
    Q_OBJECT

public:
    HostWindow(HostSettings settings, QString demoDatabase, QWidget* parent = nullptr);
    ~HostWindow() override;

    ControlPage& page(Page page) const;
    void showPage(Page page);
    Page currentPage() const;

    // Logs on for the host and gives the three controls the logon; the database's message,
    // or an empty text on success. Nothing of it is saved here: the connect dialog saves what
    // the user typed, a logon given on the command line is never saved.
    QString logOn(const QString& logon);
    bool isConnected() const { return session_ != nullptr; }

    // Opens a stored spreadsheet in the main or the earlier control; the error text or empty.
    QString openSpreadsheet(Page page, int planilhaId);

    // A connect dialog filled with the last user and database (and a remembered password).
    ConnectDialog* makeConnectDialog();

    // The window the last request was answered with (a postings list or a message), if open.
    QWidget* lastAnswer() const { return lastAnswer_; }

    // The answers, also called by the controls' pages when they raise a request.
    void answerPlanilhaRequest(const QString& referencia);
    void answerConsultaRequest(const QString& formula, const QString& referencia);

public slots:
    void connectInteractively();
    void openSpreadsheetInteractively();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showAnswer(QWidget* answer);
    void showMessage(const QString& title, const QString& text);
    void showPostings(const PostingsFilter& filter);
    void updateStatus();

    HostSettings settings_;
    QString demoDatabase_;
    QTabWidget* tabs_;
    QLabel* status_;
    std::array<ControlPage*, 3> pages_{};
    std::shared_ptr<db::Session> session_;
    QString user_, database_;
    QPointer<QWidget> lastAnswer_;
};

}  // namespace pxr::host

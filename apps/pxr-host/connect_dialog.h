#pragma once
// The connect dialog: user, masked password and database; it logs on before it closes, so a
// wrong password is answered inside it.

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace pxr::host {

// The logon text "user/password@database", each part holding "/" or "@" put in double
// quotes, as the database layer reads it.
QString logonText(const QString& user, const QString& password, const QString& database);

class ConnectDialog : public QDialog {
    Q_OBJECT

public:
    // Tries a logon text; returns the database's message, or an empty text on success.
    using LogOn = std::function<QString(const QString& logon)>;

    ConnectDialog(LogOn logOn, QWidget* parent = nullptr);

    void setUser(const QString& user);
    void setPassword(const QString& password);
    void setDatabase(const QString& database);
    void setRemember(bool remember);
    QString user() const;
    QString password() const;
    QString database() const;
    bool remember() const;
    QString logon() const;

    // Logs on; closes on success, else shows the message, clears the password and stays.
    void accept() override;

private:
    LogOn logOn_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* database_;
    QCheckBox* remember_;
    QLabel* error_;
};

}  // namespace pxr::host

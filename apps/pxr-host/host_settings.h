#pragma once
// What the host remembers between runs: the last user and database, the window's size and
// last page in a settings file only its owner may read; a password only in the desktop's
// keyring, when the user asked for it and a keyring answers.

#include <QByteArray>
#include <QString>
#include <optional>

namespace pxr::host {

class HostSettings {
public:
    // $PXR_HOST_SETTINGS, else pxr/pxr-host.ini in the user's configuration folder.
    static QString defaultPath();

    explicit HostSettings(QString path = defaultPath());

    QString user() const;
    QString database() const;
    bool rememberPassword() const;
    void setLogon(const QString& user, const QString& database, bool rememberPassword);

    QByteArray geometry() const;
    int page() const;
    void setWindow(const QByteArray& geometry, int page);

private:
    void write(const QString& key, const QVariant& value);

    QString path_;
};

// The desktop keyring, through QtKeychain; no keyring (or none answering within a few
// seconds) reads nothing and stores nothing, and nothing ever falls back to a file.
namespace keyring {
std::optional<QString> readPassword(const QString& user, const QString& database);
bool writePassword(const QString& user, const QString& database, const QString& password);
void forgetPassword(const QString& user, const QString& database);
}  // namespace keyring

}  // namespace pxr::host

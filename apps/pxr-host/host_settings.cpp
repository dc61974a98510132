/*
 * Each getter opens a fresh QSettings on path_, so it reads what the file holds now, with defaults
 * for missing keys (empty, false or 0). Every write goes through write(), which keeps the file
 * owner-only and syncs one key at a time. Passwords are kept apart from the file, in the keyring.
 * They are stored under a fixed service name and keyed by user and database, and each keyring job
 * runs to completion inside a local event loop with a three-second limit.
 */
#include "host_settings.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace pxr::host {

// The environment variable wins only when it is set and not empty.
QString HostSettings::defaultPath() {
    const QString overridden = qEnvironmentVariable("PXR_HOST_SETTINGS");
    if (!overridden.isEmpty()) return overridden;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)).filePath(QStringLiteral("pxr/pxr-host.ini"));
}

HostSettings::HostSettings(QString path) : path_(std::move(path)) {}

QString HostSettings::user() const { return QSettings(path_, QSettings::IniFormat).value(QStringLiteral("logon/user")).toString(); }
QString HostSettings::database() const {
    return QSettings(path_, QSettings::IniFormat).value(QStringLiteral("logon/database")).toString();
}
bool HostSettings::rememberPassword() const {
    return QSettings(path_, QSettings::IniFormat).value(QStringLiteral("logon/remember"), false).toBool();
}
QByteArray HostSettings::geometry() const {
    return QSettings(path_, QSettings::IniFormat).value(QStringLiteral("window/geometry")).toByteArray();
}
int HostSettings::page() const { return QSettings(path_, QSettings::IniFormat).value(QStringLiteral("window/page"), 0).toInt(); }

void HostSettings::setLogon(const QString& user, const QString& database, bool rememberPassword) {
    write(QStringLiteral("logon/user"), user);
    write(QStringLiteral("logon/database"), database);
    write(QStringLiteral("logon/remember"), rememberPassword);
}

void HostSettings::setWindow(const QByteArray& geometry, int page) {
    write(QStringLiteral("window/geometry"), geometry);
    write(QStringLiteral("window/page"), page);
}

// The parent folder is made first, and the file is created empty and made owner-only before any
// value is stored in it. The permissions are set again after sync, so the file ends owner-only
// whatever the settings write did to it.
void HostSettings::write(const QString& key, const QVariant& value) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // Created owner-only before anything is written into it.
    if (!QFileInfo::exists(path_)) {
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly)) file.close();
    }
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

namespace keyring {

namespace {

const QString kService = QStringLiteral("PXR Planilha");

QString key(const QString& user, const QString& database) { return user + QLatin1Char('@') + database; }

// Runs a keyring job to its end, or gives up after a few seconds when nothing answers.
bool run(QKeychain::Job& job) {
    // The jobs live on the caller's stack, so they must not delete themselves when they finish.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    // finished is captured by reference. It is what tells an answered job apart from the timer
    // ending the loop.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // After three seconds the loop quits with finished still false, so run reports failure.
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    job.start();
    // A job that finishes inside start() has already set finished. Entering the loop then would
    // only wait for the timeout.
    if (!finished) loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

}  // namespace

std::optional<QString> readPassword(const QString& user, const QString& database) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key(user, database));
    // A timeout or an error yields nullopt, which callers can tell apart from a stored empty
    // password.
    if (!run(job)) return std::nullopt;
    return job.textData();
}

bool writePassword(const QString& user, const QString& database, const QString& password) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key(user, database));
    job.setTextData(password);
    return run(job);
}

// The outcome is ignored, so a missing keyring or a missing entry is treated alike.
void forgetPassword(const QString& user, const QString& database) {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key(user, database));
    run(job);
}

}  // namespace keyring

}  // namespace pxr::host

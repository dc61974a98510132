#include "test_backend.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "postgres_load.h"
#include "pxr/db/error.h"

namespace pxr::test {
namespace {

std::string firstLine(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

const std::filesystem::path& serverDirectory()
{
    static const std::filesystem::path dir = [] {
        const char* value = std::getenv("PXR_PG_DIR");
        if (value == nullptr || *value == '\0')
            throw db::Error("PXR_PG_DIR is not set: the server tests run under tools/pg-throwaway");
        return std::filesystem::path(value);
    }();
    return dir;
}

std::mutex& serverMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<demo::ServerUser>& serverUsers()
{
    static std::vector<demo::ServerUser> users = {
        {"DEMO", "demo"}, {"GESTOR", "gestor"}, {"ANALISTA", "analista"}, {"U", "p"}};
    return users;
}

// Each contract file on the server: a database of its own, loaded once.
std::string serverDatabaseFor(const std::filesystem::path& file)
{
    static std::map<std::filesystem::path, std::string> loaded;
    static int counter = 0;
    const std::lock_guard lock(serverMutex());
    if (auto found = loaded.find(file); found != loaded.end())
        return found->second;
    const std::string name = "pxr_t" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    demo::runPsql(serverAdminConninfo(), "create database " + name + ";\n");
    demo::loadIntoPostgres(file, serverAdminConninfo(name), serverUsers(), {.writableTables = true});
    loaded.emplace(file, name);
    return name;
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

void runOnFile(const std::filesystem::path& file, const std::string& script)
{
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (rc != SQLITE_OK)
        throw db::Error(file.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : "cannot open"));
    sqlite3_busy_timeout(db.get(), 5000);
    char* message = nullptr;
    if (sqlite3_exec(db.get(), script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string text = message != nullptr ? message : sqlite3_errmsg(db.get());
        sqlite3_free(message);
        throw db::Error(file.string() + ": " + text);
    }
}

} // namespace

TestBackend testBackend()
{
    const char* value = std::getenv("PXR_TEST_BACKEND");
    return value != nullptr && std::string_view(value) == "postgres" ? TestBackend::Postgres : TestBackend::Sqlite;
}

std::string serverAdminConninfo(std::string_view database)
{
    const auto& dir = serverDirectory();
    return "host=" + dir.string() + " port=" + firstLine(dir / "port") + " user=pxr_admin dbname=" +
           std::string(database);
}

std::string logonFor(const std::filesystem::path& file, std::string_view user, std::string_view password)
{
    std::string logon = std::string(user) + "/" + std::string(password) + "@";
    if (testBackend() == TestBackend::Sqlite)
        return logon + file.string();
    return logon + "odbc:DSN=pxr;Database=" + serverDatabaseFor(file);
}

void addServerUser(std::string_view name, std::string_view password)
{
    const std::lock_guard lock(serverMutex());
    serverUsers().push_back({std::string(name), std::string(password)});
}

void runAsOwner(const std::filesystem::path& file, const std::string& script)
{
    if (testBackend() == TestBackend::Sqlite)
        runOnFile(file, script);
    else
        demo::runPsql(serverAdminConninfo(serverDatabaseFor(file)), "set search_path to zgp, contab, public;\n" + script);
}

} // namespace pxr::test

#pragma once

// The backend a test program runs its contract databases on. Tests build
// their databases as SQLite contract files; with PXR_TEST_BACKEND=postgres
// each file is loaded, on first logon, into a database of its own on the
// throwaway PostgreSQL server (PXR_PG_DIR, see tools/pg-throwaway) and
// reached through its ODBC data source.

#include <filesystem>
#include <string>
#include <string_view>

namespace pxr::test {

enum class TestBackend { Sqlite, Postgres };

// The backend under test.
TestBackend testBackend();

// The logon text "user/password@..." of the contract database built in
// `file`, on the backend under test. On a server the users DEMO/demo,
// GESTOR/gestor, ANALISTA/analista and U/p are roles of their own; the
// database is loaded once per file and program, so changes to the file made
// after its first logon do not reach the server.
std::string logonFor(const std::filesystem::path& file, std::string_view user, std::string_view password);

// A user of the contract files besides the ones above, made a server role with
// this password by the loads that follow.
void addServerUser(std::string_view name, std::string_view password);

// Runs `script` on the contract database of `file` with the rights of its
// owner (dropping or altering tables, which the users may not do on a server).
void runAsOwner(const std::filesystem::path& file, const std::string& script);

// The libpq connection text of the throwaway server's administrator, for
// database `database`; fails unless the server tests are running.
std::string serverAdminConninfo(std::string_view database = "pxr");

} // namespace pxr::test

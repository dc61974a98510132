#pragma once

// A demo database built once per test program, with a few stored
// spreadsheets and tabs added for the statements that read them. The same
// tests run on every backend (test_backend.h): each contract database a test
// builds is reached through logonFor.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "pxr/db/session.h"
#include "test_backend.h"

namespace pxr::db::test {

using pxr::test::TestBackend;
using pxr::test::testBackend;
using pxr::test::logonFor;
using pxr::test::serverAdminConninfo;

// The path of the shared demo database file (built on first use).
const std::filesystem::path& demoDatabasePath();

// "demo/demo@..." of the demo database.
std::string demoLogon();

// A new session logged on to the demo database as DEMO.
std::shared_ptr<Session> demoSession();

// A fresh scratch directory for a test's own files, removed at exit.
std::filesystem::path scratchDirectory();

// The message of the database error `action` fails with, or "(no error)".
std::string errorOf(const std::function<void()>& action);

// Spreadsheets the fixture stores: 51 has filters, groups "all" and tabs for
// 2008; 7 has no filters and only the Campinas group.
inline constexpr int kSpreadsheetFiltered = 51;
inline constexpr int kSpreadsheetPlain = 7;

} // namespace pxr::db::test

#pragma once

// The demo database with the earlier control's stored spreadsheets and a few of the tests'
// own, built once per test program, on the backend under test (test_backend.h).

#include <cstdint>
#include <filesystem>
#include <string>

#include "test_backend.h"

namespace pxr::planilha::test {

const std::filesystem::path& demoDatabasePath();
// Logon of a demo user whose password is its name in lower case; "semcentros" has no cost
// centres.
std::string demoLogon(const std::string& user);

// Stored spreadsheets of the tests.
inline constexpr std::int32_t kCorruptImage = 900;      // image bytes that are no workbook
inline constexpr std::int32_t kBrokenFormulas = 901;    // a custom-formula header that does not read
inline constexpr std::int32_t kDetalhe = 902;           // the sheet described in database_fixture.cpp
inline constexpr const char* kTitleDetalhe = "Detalhe";

}  // namespace pxr::planilha::test

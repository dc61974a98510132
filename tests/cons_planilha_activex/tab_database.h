#pragma once
// A demo database with the tests' own stored tabs, built once per test program, on the
// backend under test (test_backend.h).
//   51, 2008: cost centres 201 "Vendas", 101 "Centro", 103 "Centro", 102 "Dois" with a
//             second sheet; 2007: 101 "Antigo".
//   52, 2008: 101 "Um", 102 bytes that are no workbook, 103 "Tres".

#include <cstdint>
#include <filesystem>
#include <string>

#include "test_backend.h"

namespace pxr::cons_planilha_activex::test {

inline constexpr std::int64_t kFormacao = 51;
inline constexpr std::int64_t kComDefeito = 52;

const std::filesystem::path& tabDatabasePath();
// Logon of the demo user "demo", whose password is its name.
std::string demoLogon();

}  // namespace pxr::cons_planilha_activex::test

#pragma once
// The formation spreadsheet that the main control's "Abrir Formação..." names: one stored
// tab per cost centre and demo year (month 0), whose first sheet is captioned with its cost
// centre and shows how the centre's yearly result is formed; sales centres have a second
// sheet with the revenue by quarter.

#include <cstdint>
#include <string_view>

#include "pxr/db/contract_database.h"

namespace pxr::demo {

inline constexpr std::int64_t kSpreadsheetFormacao = 51;
inline constexpr std::string_view kTitleFormacao = "Formação";

// The yearly figure of one line of a centre's formation: 0 "Receita bruta", 1 "Deduções da
// receita", 2 "Custos", 3 "Despesas".
double formationFigure(int costCentre, int year, int line);

void addFormationSpreadsheet(db::ContractDatabase& database);

}  // namespace pxr::demo

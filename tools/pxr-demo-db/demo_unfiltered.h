#pragma once
// Demo spreadsheets of the main control that declare no filters, so that they open with
// their figures at once: the monthly income statement of the company and the monthly
// result of each cost centre.

#include <cstdint>
#include <string_view>

#include "pxr/db/contract_database.h"

namespace pxr::demo {

inline constexpr std::int64_t kSpreadsheetDreMensal = 103;
inline constexpr std::string_view kTitleDreMensal = "DRE Mensal";
inline constexpr std::int64_t kSpreadsheetResultadoCentros = 104;
inline constexpr std::string_view kTitleResultadoCentros = "Resultado por Centro de Custo";

// Revenue of the sales cost centres by month, each row with its cost centre, account,
// modality, sale type and date, as the drill-down reads them.
inline constexpr std::int64_t kSpreadsheetReceitaModalidade = 105;
inline constexpr std::string_view kTitleReceitaModalidade = "Receita por Modalidade";
void addUnfilteredSpreadsheets(db::ContractDatabase& database);

}  // namespace pxr::demo

#pragma once
// The rules of the drill-down requests that do not depend on a form: which page of the
// formula workbook is read, which cells give the cost centre, accounts, modality, sale type
// and date, how a date text is read, and the request strings handed to the host. Values go
// into the requests as they are, never escaped: hosts split the strings by their keys.

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pxr/planilha_activex/filter_rules.h"

namespace pxr::sheet {
struct Locale;
class Workbook;
}  // namespace pxr::sheet

namespace pxr::planilha_activex {

// The identifier of the formation spreadsheet that every formation request names.
inline constexpr std::int32_t kFormationSpreadsheet = 51;

// The warnings and the message of the three commands.
inline constexpr std::string_view kNoPostings = "Não há lançamentos para esta célula.";
inline constexpr std::string_view kNoFormation = "Não há Formação para esta célula.";
inline constexpr std::string_view kNoRevenue = "Não há abertura para esta célula.";
inline constexpr std::string_view kRevenueFailed = "Não há abertura para esta célula";

// The page of the formula workbook that holds the formulas of the visible page: 0 when the
// visible active page is the first and its caption, trimmed, is "CONSOLIDADO" in any case;
// 1 otherwise.
int formulaPageIndex(int visibleActivePage, std::string_view visibleCaption);

// The text the reference query reads: the formula up to and including its first "-", or
// the whole formula when it has none.
std::string referenceFormula(std::string_view formula);

// The cell texts a request is made of.
struct DrillDownCells {
    std::string costCentre;
    std::string accounts;
    std::string modality;
    std::string saleType;
    std::string date;
    friend bool operator==(const DrillDownCells&, const DrillDownCells&) = default;
};

// Reads the request cells from the references (in column-then-row order): the cost centre
// from the first; the accounts from the second, or from its right neighbour when that is
// not empty, and only then the cell two columns right of the first, when not empty, as the
// cost centre with each "-" turned into ","; modality and sale type two and three columns
// right of the second; the date from the third. Missing references read the last one
// again; none at all reads A1. `text` gives a cell's text of the visible page.
DrillDownCells readDrillDownCells(const std::vector<CellPosition>& references,
                                  const std::function<std::string(int col, int row)>& text);

// The text of a visible cell as a request reads it: the formula text of a formula cell, a
// number formatted as a date as the short date, a blank and the time, anything else its
// edit text. Cells outside the page read as empty.
std::string requestCellText(sheet::Workbook& workbook, int page, int col, int row);

// A date text that cannot be read.
class InvalidDateError : public std::runtime_error {
public:
    explicit InvalidDateError(std::string_view text)
        : std::runtime_error("'" + std::string(text) + "' is not a valid date") {}
};

struct RequestDate {
    int month = 0;  // 1..12
    int year = 0;
    friend bool operator==(const RequestDate&, const RequestDate&) = default;
};

// The month and year of a date text in the locale's short date format: the part before its
// first blank (the time follows there), or the whole text when it has none. Throws
// InvalidDateError for anything else.
RequestDate readRequestDate(std::string_view text, const sheet::Locale& locale);

// "REALIZADO" when the formula, in capitals, names it, else "ORCADO" when it names that;
// nothing when it names neither.
std::optional<std::string> postingsKind(std::string_view formula);

// FORMULA=<kind>&MES=<month>&ANO=<year>&CONTAS=<accounts>&CCUSTO=<cost centre>
std::string postingsRequest(std::string_view kind, const RequestDate& date, std::string_view accounts,
                            std::string_view costCentre);
// FORMULA=PLANILHA&PARAMETROS=51;<year>;<cost centre>
std::string formationRequest(int year, std::string_view costCentre);
// FORMULA=RECEITA&COD_CENTRO_CUSTO=...&MES=...&ANO=...&MODALIDADE=...&TIPO_VENDA=...
std::string revenueRequest(std::string_view costCentre, const RequestDate& date, std::string_view modality,
                           std::string_view saleType);

}  // namespace pxr::planilha_activex

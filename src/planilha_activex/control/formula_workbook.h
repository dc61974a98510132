#pragma once
// The formula workbook of the drill-down: an unshown copy of the open spreadsheet's stored
// workbook with its custom formulas put back. It is never recalculated; only the formula
// texts of its cells are read.

#include <cstdint>
#include <string>

#include "pxr/db/statement.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex {

class FormulaWorkbook {
public:
    // Fills the workbook from the stored spreadsheet `id` read through `statement`
    // (PLANILHA_VALORES and PLANILHA_FORMULAS), which is closed afterwards however the fill
    // ends. Throws the database's, the reader's or the formula store's error.
    FormulaWorkbook(const sheet::Engine& engine, db::Query& statement, std::int32_t id);
    FormulaWorkbook(const FormulaWorkbook&) = delete;
    FormulaWorkbook& operator=(const FormulaWorkbook&) = delete;

    // Makes `page` the active page (an index the workbook lacks leaves it as it is).
    void setActivePage(int page);
    // The edit text of a cell of the active page: the formula text of a formula cell.
    std::string formulaText(int col, int row);

private:
    ui::SpreadSheetBook book_;
};

}  // namespace pxr::planilha_activex

/*
 * Fills its own unshown book from a stored spreadsheet with recalculation off: first the xls
 * image, then the custom formulas from text, inside a load bracket, with the statement closed when
 * the constructor ends. Afterwards it only answers edit texts of cells on the active page.
 */
#include "formula_workbook.h"

#include <stdexcept>

#include "pxr/formula_store/function_storer.h"

namespace pxr::planilha_activex {

FormulaWorkbook::FormulaWorkbook(const sheet::Engine& engine, db::Query& statement, std::int32_t id)
    : book_(engine) {
    // Recalculation is switched off before anything is loaded.
    book_.book().setAutoRecalc(false);
    ui::LoadBracket bracket(book_);
    db::Query::CloseOnExit closes(statement);
    statement.close();
    statement.clearVariables();
    statement.setVariable("PLANILHA_ID", std::int64_t{id});
    statement.open();
    if (statement.eof()) throw std::runtime_error("Planilha não encontrada.");
    book_.loadXls(statement.field("PLANILHA_VALORES").asBytes());
    formula_store::LoadCustomFormulasFromText(book_.workbook(), statement.field("PLANILHA_FORMULAS").asString());
}

void FormulaWorkbook::setActivePage(int page) { book_.book().setActivePage(page); }

std::string FormulaWorkbook::formulaText(int col, int row) {
    const sheet::Book& book = book_.book();
    // No pages, or a cell outside the sheet limits, gives an empty string instead of a read.
    if (book.pageCount() == 0 || col < 0 || col >= sheet::kMaxColumns || row < 0 || row >= sheet::kMaxRows) return {};
    return book_.workbook().cellEditText(book.activePage(), col, row);
}

}  // namespace pxr::planilha_activex

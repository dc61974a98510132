#pragma once
// What the tool needs to know of a workbook: where its formulas stand, which functions they
// call, which of them the engine does not know, which filters they declare; opening a
// stored spreadsheet the way the controls do; and a tab made from a recalculated master.

#include <string>
#include <string_view>
#include <vector>

#include "pxr/db/types.h"
#include "pxr/planilha_activex/planilha_context.h"
#include "pxr/sheet/calc/workbook.h"

namespace pxr::admin {

struct CellPlace {
    int page = 0;
    int col = 0;
    int row = 0;
    std::string caption;  // the page's caption
    std::string name;     // "B12"
};
CellPlace cellPlace(const sheet::Workbook& workbook, int page, int col, int row);

// A formula the engine cannot take as it stands.
struct FormulaProblem {
    CellPlace cell;
    std::string formula;
    std::string problem;
};

// Every formula of the workbook read again from its text with the engine's functions: a text
// that does not parse, a call of a function the engine does not know, or a name no table
// defines, is a problem.
std::vector<FormulaProblem> checkFormulas(sheet::Workbook& workbook);

// The names of the functions a formula calls, each once, in the order they are computed.
std::vector<std::string> calledFunctions(const sheet::FormulaCode& code, const sheet::Engine& engine);
// Whether a formula calls a registered custom function, by its tokens (also inside an
// operator or after a blank, where the stored text's own test does not look).
bool callsCustomFunction(const sheet::FormulaCode& code, const sheet::Engine& engine);

// A custom formula as the stored custom-formula text holds it.
struct CustomFormula {
    CellPlace cell;
    std::string formula;
    std::vector<std::string> calls;
};
// The formulas the custom-formula text keeps, in the order it is written: pages in order,
// each column by column, each column top down.
std::vector<CustomFormula> customFormulas(sheet::Workbook& workbook);

// The filter texts a spreadsheet declares, taken from the filter functions its formulas call
// ("=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()", "=FILTROCOLUNA()", in that order).
std::vector<std::string> filtersCalled(const sheet::Workbook& workbook);

// The number of formula cells of every page.
int formulaCellCount(const sheet::Workbook& workbook);
// No page, or no page with a cell that holds something.
bool isEmptyWorkbook(const sheet::Workbook& workbook);

// Loads a stored workbook image and puts its custom formulas back, as the controls open a
// spreadsheet; nothing is computed yet.
void openStored(sheet::Workbook& workbook, const db::Bytes& image, std::string_view formulasText);

// The filter a recalculation reads: month and year, and the chosen cost centres.
void setFilter(planilha::PlanilhaContext& context, int month, int year, const std::vector<int>& costCentres);
// Recalculates with one read transaction for all of the package calls.
void recalculate(sheet::Workbook& workbook, planilha::PlanilhaContext& context);

// The tab of a recalculated master: its first page, every formula that calls a custom
// function frozen as its value, built-in formulas kept.
db::Bytes tabImage(sheet::Workbook& master);

// Every cost centre code joined by ",".
std::string joinedCodes(const std::vector<int>& codes);

}  // namespace pxr::admin

// The drill-down commands: the postings, formation and revenue requests behind the selected
// figure, read from the formula workbook and the visible page, put into p_referencia and
// announced to the host with MostrarLancamentos.
#include <algorithm>

#include "formula_workbook.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/planilha_activex/drill_down_rules.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex {

namespace {

QString qtText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A column or row number of the reference query as a cell index: anything outside the page
// stays outside it (and reads as empty), without overflowing an int.
int cellIndex(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, -1, sheet::kMaxRows));
}

}  // namespace

void TPXR_Planilha::chooseFormulaPage(db::Query& source) {
    // Opening a spreadsheet drops the workbook; a fill that fails leaves none, so the next
    // command tries again.
    if (!formulaWorkbook_) formulaWorkbook_ = std::make_unique<FormulaWorkbook>(deliverable_.engine, source, planilhaId_);
    const sheet::Book& visible = cxSpreadSheetBook->book();
    const int active = visible.activePage();
    const std::string caption = visible.pageCount() > 0 ? visible.page(active).caption() : std::string();
    formulaWorkbook_->setActivePage(formulaPageIndex(active, caption));
}

std::string TPXR_Planilha::selectedFormula() {
    const sheet::Book& visible = cxSpreadSheetBook->book();
    if (visible.pageCount() == 0) return {};
    const sheet::CellRect& selection = visible.page(visible.activePage()).selection();
    return formulaWorkbook_->formulaText(std::min(selection.col1, selection.col2),
                                         std::min(selection.row1, selection.row2));
}

DrillDownCells TPXR_Planilha::readRequestCells(const std::string& formula) {
    OracleDataSetRefFormula.close();
    OracleDataSetRefFormula.clearVariables();
    OracleDataSetRefFormula.setVariable("P_FORMULA", referenceFormula(formula));
    OracleDataSetRefFormula.open();
    std::vector<CellPosition> references;
    for (OracleDataSetRefFormula.first(); !OracleDataSetRefFormula.eof(); OracleDataSetRefFormula.next())
        references.push_back({cellIndex(OracleDataSetRefFormula.field("COLUNA").asInteger()),
                              cellIndex(OracleDataSetRefFormula.field("LINHA").asInteger())});

    sheet::Workbook& workbook = cxSpreadSheetBook->workbook();
    const int page = workbook.book().activePage();
    return readDrillDownCells(references, [&](int col, int row) { return requestCellText(workbook, page, col, row); });
}

void TPXR_Planilha::actVisualizarLancamentosExecute() {
    try {
        chooseFormulaPage(OracleDataSetPlanilhaBlob);
    } catch (const std::exception& e) {
        dialogs_->showMessage(QString::fromUtf8(e.what()));
        return;
    }
    // From here on a failure (the database, a date that does not read, the host's handler)
    // ends the request without a message or an event.
    try {
        const std::string formula = selectedFormula();
        if (!formula_store::UsesCustomFunction(deliverable_.engine, formula)) return;
        referencia_.clear();
        const DrillDownCells cells = readRequestCells(formula);
        const std::optional<std::string> kind = postingsKind(formula);
        if (!kind) {
            dialogs_->showWarning(qtText(kNoPostings));
            return;
        }
        referencia_ = QString::fromStdString("FORMULA=" + *kind + "&");
        const RequestDate date = readRequestDate(cells.date, deliverable_.engine.locale());
        requestLancamentos(QString::fromStdString(postingsRequest(*kind, date, cells.accounts, cells.costCentre)));
    } catch (const std::exception&) {
    }
}

void TPXR_Planilha::actAbrirPlanilhaExecute() {
    try {
        chooseFormulaPage(OracleDataSetPlanilha);
        const std::string formula = selectedFormula();
        if (planilhaId_ == kFormationSpreadsheet || !formula_store::UsesCustomFunction(deliverable_.engine, formula)) {
            dialogs_->showWarning(qtText(kNoFormation));
            return;
        }
        referencia_.clear();
        const DrillDownCells cells = readRequestCells(formula);
        const RequestDate date = readRequestDate(cells.date, deliverable_.engine.locale());
        // Left open until the next formation request.
        OracleDataSetAbas.close();
        OracleDataSetAbas.clearVariables();
        OracleDataSetAbas.setVariable("LISTA_CCUSTO", cells.costCentre);
        OracleDataSetAbas.setVariable("ANO", std::int64_t{date.year});
        OracleDataSetAbas.setVariable("PLANILHA_ID", std::int64_t{kFormationSpreadsheet});
        OracleDataSetAbas.open();
        if (OracleDataSetAbas.eof()) {
            dialogs_->showWarning(qtText(kNoFormation));
            return;
        }
        requestLancamentos(QString::fromStdString(formationRequest(date.year, cells.costCentre)));
    } catch (const std::exception& e) {
        dialogs_->showMessage(QString::fromUtf8(e.what()));
    }
}

void TPXR_Planilha::actAberturaReceitaExecute() {
    try {
        chooseFormulaPage(OracleDataSetPlanilha);
        const std::string formula = selectedFormula();
        if (!formula_store::UsesCustomFunction(deliverable_.engine, formula)) {
            dialogs_->showWarning(qtText(kNoRevenue));
            return;
        }
        referencia_.clear();
        const DrillDownCells cells = readRequestCells(formula);
        const RequestDate date = readRequestDate(cells.date, deliverable_.engine.locale());
        if (cells.modality.empty() || cells.saleType.empty()) {
            dialogs_->showWarning(qtText(kNoRevenue));
            return;
        }
        requestLancamentos(
            QString::fromStdString(revenueRequest(cells.costCentre, date, cells.modality, cells.saleType)));
    } catch (const std::exception&) {
        dialogs_->showMessage(qtText(kRevenueFailed));
    }
}

}  // namespace pxr::planilha_activex

#pragma once
// "Exportar para Excel" without the form: the file name written, the choice between the
// workbook with its formulas and a copy holding values, sheet names the file format accepts,
// the workbook image (.xls, or .xlsx from the save dialog's second entry) and the file put in
// place only once it is complete.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/xls/xls.h"

class QIODevice;

namespace pxr::planilha_activex {

// The file formats of the save dialog's entries, in their order.
enum class ExportFormat {
    Xls,   // "Microsoft Excel 97 and later", the first entry and the default
    Xlsx,  // "Excel 2007 and later"
};

// The format of the save dialog's entry (0 for the first); any other entry is the first.
ExportFormat exportFormat(int filterIndex);

// The chosen name with its extension replaced by the format's, ".xls" or ".xlsx" (appended
// when it has none).
QString exportFileName(const QString& chosen, ExportFormat format);

// Q and N of a "Filtrar!": the size of the spreadsheet's cost-centre group and how many
// cost centres were chosen.
struct FilterCounts {
    int groupSize = 0;
    int chosen = 0;
};

// True when the workbook goes out with its formulas: the last "Filtrar!" of the open
// spreadsheet chose its whole group or one cost centre, with the cost-centre group and the
// filter panel shown. Nothing filtered yet means values.
bool exportsFormulas(const std::optional<FilterCounts>& lastFilter, bool costCentreGroupShown, bool filterPanelShown);

// Sheet names the Excel 97 format accepts, one per caption in the same order: none of
// : \ / ? * [ ], no apostrophe at either end, at most 31 characters, none empty and no two
// alike in any letter case. Valid and distinct captions stay as they are.
std::vector<std::string> sheetNames(const std::vector<std::string>& captions);

enum class ExportContent {
    Formulas,  // formulas with the results shown now
    Values,    // each formula cell holds the value shown now, under its own number format
};

// The Excel 97 image of what the workbook shows: a copy of every page (styles, sizes, hidden
// lines, merges, selection, display settings) under valid sheet names. The workbook itself
// is left as it is; formulas not yet computed are computed, as displaying them would.
sheet::Bytes exportImage(sheet::Workbook& visible, ExportContent content);

// The .xlsx image of what the workbook shows: the same copy as the Values content, written
// through the .xlsx writer. The workbook itself is left as it is.
sheet::Bytes exportXlsxImage(sheet::Workbook& visible);

// Writes a file beside the target and moves it into place once complete: a failure leaves
// no partial file and any earlier file intact. Throws std::runtime_error naming the file.
void writeFileReplacing(const QString& target, const std::function<void(QIODevice&)>& write);
void writeFileReplacing(const QString& target, const sheet::Bytes& bytes);

}  // namespace pxr::planilha_activex

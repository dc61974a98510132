#pragma once
// Office Open XML workbooks (.xlsx), the format of Excel 2007 and later.

#include <cstddef>
#include <vector>

#include "pxr/sheet/model/book.h"
#include "pxr/sheet/model/errors.h"

namespace pxr::sheet {

// A book that cannot be written as .xlsx; the message names the page and cell at fault.
class XlsxError : public SheetError {
public:
    using SheetError::SheetError;
};

// The .xlsx image of the book: every page under its caption with its values, number
// formats, fonts, fills, borders, alignment, column widths and row heights, hidden columns
// and rows, merges, selection and grid; the active page stays active. A formula cell is
// written as the value it holds now, without its formula. Captions must already be valid
// sheet names (at most 31 characters, none of : \ / ? * [ ], distinct).
std::vector<std::byte> writeXlsx(const Book& book);

}  // namespace pxr::sheet

#pragma once

// The demo database with its stored spreadsheets, built once per test program on the backend
// under test (test_backend.h), and a deliverable's engine and context connected to it.

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "pxr/planilha_activex/planilha_context.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/calc/workbook.h"
#include "test_backend.h"

namespace pxr::sheet {
void PrintTo(const Value& v, std::ostream* os);
}

namespace pxr::planilha::test {

const std::filesystem::path& demoDatabasePath();
std::string demoLogon();

// An engine with the main control's functions and a context connected to the demo
// database, filtered on March 2008 and the cost centres 103 and 202.
class Deliverable {
public:
    Deliverable();

    // A stored spreadsheet loaded the way a control opens it: the workbook image read,
    // the custom formulas put back from their text.
    std::unique_ptr<sheet::Workbook> openSpreadsheet(std::int64_t id);

    sheet::Engine engine;
    PlanilhaContext context;
};

}  // namespace pxr::planilha::test

#pragma once

// The statements of the administration tool, which puts stored spreadsheets and
// their tabs into the database: reading them whole, and writing them. Every
// value is a bind variable. The writes exist for the SQLite and PostgreSQL
// dialects only: on Oracle the tables behind the production schema's views are
// not ours to write, so those statements have no Oracle text (running one
// fails) and `adminCanWrite` tells the tool to refuse before it begins.

#include <span>
#include <string_view>

#include "pxr/db/catalogue.h"

namespace pxr::db {

// Every statement of the tool (control Admin).
std::span<const StatementDef> adminStatementCatalogue();

// The statement `name` (matched without regard to case); fails when there is none.
const StatementDef& adminStatement(std::string_view name);

// Whether a dialect lets the tool write stored spreadsheets.
bool adminCanWrite(Dialect dialect);

} // namespace pxr::db

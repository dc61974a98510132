#pragma once

// The statement catalogue: every statement the controls issue, named after its
// form component, with its text per dialect, its bind variables and its typed
// result fields. The Oracle texts are the controls' own, word for word; the
// SQLite and PostgreSQL texts return the same columns, with the same names and
// types, in the same order of rows, from the embedded contract database and
// from the contract schema on a PostgreSQL server.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pxr/db/types.h"

namespace pxr::db {

// The control whose form holds the statement; the same component name can mean
// different statements in different controls.
enum class Control {
    Planilha,         // the main spreadsheet-query control
    PlanilhaConsulta, // the earlier query control
    ConsPlanilha,     // the cell-detail control
    Admin             // the administration tool (pxr-admin)
};

enum class FieldType { Number, String, Blob, Clob };

struct FieldDef {
    std::string name;
    FieldType type;
    int size = 0; // characters, for strings
    bool required = false;
};

enum class StatementKind {
    Query, // returns rows
    Block  // returns none
};

struct StatementDef {
    Control control;
    std::string name;
    StatementKind kind;
    std::string oracleText;
    std::string sqliteText;
    std::vector<std::string> variables; // without colon, upper case
    std::vector<FieldDef> fields;
    BusyCursor cursor = BusyCursor::Hourglass;
    // Empty when the SQLite text, written in SQL both understand, serves.
    std::string postgresText{};

    const std::string& text(Dialect dialect) const {
        switch (dialect) {
        case Dialect::Oracle: return oracleText;
        case Dialect::Postgres: return postgresText.empty() ? sqliteText : postgresText;
        case Dialect::Sqlite: break;
        }
        return sqliteText;
    }
    // The field of this name, matched without regard to case, or null.
    const FieldDef* findField(std::string_view fieldName) const;
};

// Every statement of the catalogue.
std::span<const StatementDef> statementCatalogue();

// The statement `name` (matched without regard to case) of `control`; fails
// when the control has no such statement.
const StatementDef& catalogueStatement(Control control, std::string_view name);

// The package every control calls.
inline constexpr std::string_view kPackagePlanilha = "ZGP.PKG_PLANILHA";

// The anonymous PL/SQL block that calls a package routine in named notation:
// "begin :RESULT := ZGP.PKG_PLANILHA.FNC_X(P_A => :P_A, ...); end;" (no
// ":RESULT :=" for procedures). The bind names are the parameter names.
std::string oraclePackageCall(std::string_view package, std::string_view routine,
                              RoutineKind kind, std::span<const std::string> parameterNames);

} // namespace pxr::db

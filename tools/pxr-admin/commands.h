#pragma once
// The commands of pxr-admin. Each gives its result as JSON (printed with --json) and as
// plain text; bad input fails with AdminError before anything is written.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "pxr/planilha/consulta_context.h"
#include "pxr/planilha_activex/planilha_context.h"
#include "pxr/sheet/calc/engine.h"
#include "store.h"

namespace pxr::admin {

// A session on the database with the main control's functions registered on an engine of
// the tool's own, as a control has them after it connected; and, for the spreadsheets made
// for the earlier query control, that control's functions on an engine of their own.
struct Workspace {
    explicit Workspace(const std::string& logon);
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    std::shared_ptr<db::Session> session;
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    sheet::Engine consultaEngine;
    planilha::ConsultaContext consulta;
    SpreadsheetStore store;
};

// The control a stored spreadsheet opens in: the main one, unless its formulas call
// functions only the earlier query control knows.
enum class TargetControl { Main, Earlier };
TargetControl targetControl(Workspace& workspace, const StoredSpreadsheet& stored);
const char* controlName(TargetControl control);

// The month and year of today, for commands whose filter is left out.
struct MonthYear {
    int month = 0;
    int year = 0;
};
MonthYear currentMonthYear();
// Fails unless 1 <= month <= 12 and 1900 <= year <= 9999.
void checkMonthYear(int month, int year);

nlohmann::json listCommand(Workspace& workspace);
nlohmann::json showCommand(Workspace& workspace, std::int64_t id);

struct TabKey {
    int month = 0;
    int year = 0;
    int costCentre = 0;
};
struct ExportOptions {
    std::int64_t id = 0;
    std::filesystem::path file;
    std::optional<TabKey> tab;  // one stored tab instead of the live workbook
    MonthYear filter;           // the month and year the figures are computed for
};
nlohmann::json exportCommand(Workspace& workspace, const ExportOptions& options);

struct ImportOptions {
    std::filesystem::path file;
    std::string title;
    std::optional<std::int64_t> id;
    std::optional<std::string> description;  // the title when left out
    std::vector<std::string> filters;        // taken from the formulas when empty
    std::vector<int> groups;
    bool replace = false;
};
nlohmann::json importCommand(Workspace& workspace, const ImportOptions& options);

struct ValidateOptions {
    std::vector<std::int64_t> ids;  // every stored spreadsheet when empty
    MonthYear filter;
    std::ostream* progress = nullptr;
};
// The result's "sound" is false when any spreadsheet or tab failed to load or holds an
// error value.
nlohmann::json validateCommand(Workspace& workspace, const ValidateOptions& options);

struct TabsBuildOptions {
    std::int64_t id = 0;
    int month = 0;
    int year = 0;
    std::vector<int> costCentres;  // every cost centre of the spreadsheet's groups when empty
    std::ostream* progress = nullptr;
};
nlohmann::json tabsBuildCommand(Workspace& workspace, const TabsBuildOptions& options);

// The plain-text form of a command's result.
std::string resultText(const std::string& command, const nlohmann::json& result);

}  // namespace pxr::admin

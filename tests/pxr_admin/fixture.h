#pragma once
// The demo database built once per test program, copies of it for tests that write, and
// pxr-admin run as a person runs it: a separate process with a logon, its exit status, what
// it printed and the JSON of --json.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace pxr::admin::test {

// A copy of the demo database of its own, named after the test.
std::filesystem::path databaseCopy(const std::string& name);
std::string logonFor(const std::filesystem::path& database, const std::string& password = "demo");
// A scratch directory for the files of the test program.
const std::filesystem::path& scratch();

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
    nlohmann::json json() const;
};

// Runs pxr-admin with these arguments (each quoted for the shell); `prefix` goes before the
// program (such as a command that runs it as another user).
ToolRun runAdmin(const std::vector<std::string>& arguments, const std::string& prefix = {});
// Runs pxr-admin --json --logon LOGON ARGS and expects exit status 0.
nlohmann::json admin(const std::filesystem::path& database, const std::vector<std::string>& arguments);

// Runs one statement on the database (schema changes, checks) on a session of its own.
void execute(const std::filesystem::path& database, const std::string& sql);
// Column V of the first row of a query, as text (empty when there is no row).
std::string queryText(const std::filesystem::path& database, const std::string& sql);

// Writes a workbook of the main control's functions: `cells` are (page, A1 name, text), the
// pages named by `captions`.
struct CellText {
    int page;
    std::string cell;
    std::string text;
};
void writeWorkbook(const std::filesystem::path& file, const std::vector<std::string>& captions,
                   const std::vector<CellText>& cells);

}  // namespace pxr::admin::test

/*
 * Builds the demo database once per test program in a shared scratch folder, and gives each
 * writing test its own copy after flushing the write-ahead log into the main file. The admin tool
 * runs as a child process through the shell, with its output sent to numbered files that are then
 * read back. SQL helpers open a fresh session for each call. The built database, the scratch
 * folder and the run counter are function-local statics, so the first call to `databaseCopy`
 * builds everything and later calls reuse it.
 */
#include "fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "demo_data.h"
#include "demo_filter_tabs.h"
#include "demo_spreadsheets.h"
#include "demo_unfiltered.h"
#include "consulta_spreadsheets.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/xls/xls.h"
#include "scratch_folder.h"

namespace pxr::admin::test {

namespace {

// Built lazily on the first call and cached for the rest of the process; the fast hash cost keeps
// the build quick, and every copy starts from this file.
const std::filesystem::path& demoDatabase() {
    static const std::filesystem::path path = [] {
        const auto p = scratch() / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        demo::addDemoSpreadsheets(database);
        demo::addFilterTabs(database, p, false);
        demo::addUnfilteredSpreadsheets(database);
        demo::addConsultaSpreadsheets(database);
        return p;
    }();
    return path;
}

// Wraps the text in single quotes and turns each embedded quote into '\'' (close, escaped quote,
// reopen), e.g. it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A file that cannot be opened yields an empty string, because inserting a failed buffer writes
// nothing.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::shared_ptr<db::Session> sessionOn(const std::filesystem::path& database) {
    auto session = db::Session::create();
    session->connect(logonFor(database));
    return session;
}

}  // namespace

const std::filesystem::path& scratch() {
    // Other users (the read-only case runs the tool as one) may enter it.
    struct Shared : pxr::test::ScratchFolder {
        Shared() : ScratchFolder("pxr-admin-test") {
            // Adds every permission bit, so another user running the tool can enter the folder and
            // write to it.
            std::filesystem::permissions(path(), std::filesystem::perms::all, std::filesystem::perm_options::add);
        }
    };
    static const Shared folder;
    return folder.path();
}

std::filesystem::path databaseCopy(const std::string& name) {
    const auto& source = demoDatabase();
    {
        // Everything in the main file, so that a plain copy is whole.
        auto session = sessionOn(source);
        // A truncating checkpoint moves the write-ahead log into the main file; the session is
        // closed at the end of the block, before the copy is made.
        db::StatementDef def{db::Control::Admin, "Checkpoint", db::StatementKind::Query,
                             "pragma wal_checkpoint(truncate)", "pragma wal_checkpoint(truncate)", {}, {}};
        db::Query(def, session).open();
    }
    const auto copy = scratch() / (name + ".db");
    // Overwriting lets a test program that is run again reuse the same copy name.
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    return copy;
}

std::string logonFor(const std::filesystem::path& database, const std::string& password) {
    // With the default password this gives "demo/demo@<path>".
    return "demo/" + password + "@" + database.string();
}

nlohmann::json ToolRun::json() const { return nlohmann::json::parse(out); }

ToolRun runAdmin(const std::vector<std::string>& arguments, const std::string& prefix) {
    static int counter = 0;
    // The counter gives each run its own .out and .err files, so successive runs never read each
    // other's output.
    const auto base = scratch() / ("run-" + std::to_string(++counter));
    std::string command = prefix + " " + shellQuoted(PXR_ADMIN_TOOL);
    for (const std::string& a : arguments) command += " " + shellQuoted(a);
    // Standard input comes from /dev/null, so any prompt sees end of file instead of waiting.
    command += " >" + shellQuoted(base.string() + ".out") + " 2>" + shellQuoted(base.string() + ".err") + " </dev/null";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // A process killed by a signal reports -1 instead of an exit code.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readAll(base.string() + ".out");
    run.err = readAll(base.string() + ".err");
    return run;
}

nlohmann::json admin(const std::filesystem::path& database, const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"--json", "--logon", logonFor(database)};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const ToolRun run = runAdmin(all);
    EXPECT_EQ(run.status, 0) << run.err;
    // A failed run records a non-fatal failure that carries stderr and returns a null JSON value
    // instead of parsing the output.
    return run.status == 0 ? run.json() : nlohmann::json();
}

void execute(const std::filesystem::path& database, const std::string& sql) {
    db::StatementDef def{db::Control::Admin, "Teste", db::StatementKind::Block, sql, sql, {}, {}};
    db::Command(def, sessionOn(database)).execute();
}

std::string queryText(const std::filesystem::path& database, const std::string& sql) {
    db::StatementDef def{db::Control::Admin, "Teste", db::StatementKind::Query, sql, sql, {}, {}};
    db::Query q(def, sessionOn(database));
    q.open();
    // Reads the field named "V", so queries must alias their result as v.
    return q.eof() ? std::string() : q.field("V").asString();
}

void writeWorkbook(const std::filesystem::path& file, const std::vector<std::string>& captions,
                   const std::vector<CellText>& cells) {
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    planilha::registerPlanilhaFunctions(engine, context);
    sheet::Workbook wb(engine);
    // Automatic recalculation is off while the cells are written one by one.
    wb.book().setAutoRecalc(false);
    for (const std::string& caption : captions) wb.book().addPage(caption);
    for (const CellText& c : cells) {
        int col = 0, row = 0;
        sheet::parseCellName(c.cell, col, row);
        wb.setCellText(c.page, col, row, c.text);
    }
    sheet::writeFileBytes(file.string(), sheet::writeXls(wb.book(), engine));
}

}  // namespace pxr::admin::test

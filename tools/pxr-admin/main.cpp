// pxr-admin: the stored spreadsheets of a database from the command line.
//   pxr-admin [--logon user/password@database] [--json] COMMAND ...
//   list | show ID | export ID FILE.xls [--tab M Y CC] | import FILE.xls --title TEXT ...
//   validate [ID...] | tabs build ID --month M --year Y [--cost-centre CODE...]
// The logon may come from PXR_LOGON; a password left out is asked on the terminal.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "admin_error.h"
#include "commands.h"
#include "logon.h"

namespace {

using namespace pxr::admin;

// Holds the options of every subcommand. Several subcommands bind to the same id, month and year
// fields, which cannot clash because exactly one subcommand is parsed.
struct Arguments {
    std::optional<std::string> logon;
    bool json = false;
    std::int64_t id = 0;
    std::vector<std::int64_t> ids;
    std::string file;
    std::vector<int> tab;
    std::optional<int> month;
    std::optional<int> year;
    ImportOptions import;
    // The import identifier and description are bound here and copied into import just before
    // importCommand is called.
    std::optional<std::int64_t> importId;
    std::optional<std::string> description;
    std::vector<int> costCentres;
};

// The month and year given, or today's.
MonthYear filterOf(const Arguments& a) {
    // Each part falls back on its own, so --month 3 alone gives March of this year.
    const MonthYear now = currentMonthYear();
    return {a.month.value_or(now.month), a.year.value_or(now.year)};
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Lists, shows, exports, imports and validates the stored spreadsheets of a PXR Planilha database, "
                 "and builds their tabs."};
    // Since exactly one subcommand is required here and tabs also requires one, the final else
    // below can only be tabs build.
    app.require_subcommand(1);
    Arguments a;
    app.add_option("--logon", a.logon, "user/password@database (default: the environment variable PXR_LOGON); "
                                       "without a password it is asked on the terminal");
    app.add_flag("--json", a.json, "print the result as JSON");

    auto* list = app.add_subcommand("list", "the stored spreadsheets, in identifier order");
    auto* show = app.add_subcommand("show", "a spreadsheet's filters, columns and custom formulas");
    show->add_option("id", a.id, "spreadsheet identifier")->required();

    auto* exportCmd = app.add_subcommand("export", "a spreadsheet as a workbook with its custom formulas and the "
                                                   "figures computed now");
    exportCmd->add_option("id", a.id, "spreadsheet identifier")->required();
    exportCmd->add_option("file", a.file, "workbook to write (.xls)")->required();
    // The tab must have exactly three values, in the order month, year, cost centre. --month and
    // --year exclude it because the tab already names its own month and year.
    auto* tabOption = exportCmd->add_option("--tab", a.tab, "export the stored tab of MONTH YEAR COSTCENTRE instead")
                          ->expected(3);
    tabOption->type_name("MONTH YEAR COSTCENTRE");
    exportCmd->add_option("--month", a.month, "month the figures are computed for (default: this month)")
        ->excludes(tabOption);
    exportCmd->add_option("--year", a.year, "year the figures are computed for (default: this year)")
        ->excludes(tabOption);

    auto* importCmd = app.add_subcommand("import", "store a workbook as a spreadsheet");
    importCmd->add_option("file", a.import.file, "workbook to read (.xls)")->required();
    importCmd->add_option("--title", a.import.title, "title (up to 20 characters)")->required();
    importCmd->add_option("--id", a.importId, "identifier (default: the next free one)");
    importCmd->add_option("--description", a.description, "description (up to 60 characters; default: the title)");
    importCmd->add_option("--filter", a.import.filters,
                          "a filter it declares, such as =FILTROMES() (repeatable; default: the filter functions "
                          "its formulas call)");
    importCmd->add_option("--group", a.import.groups, "an organisational group it is linked to (repeatable)");
    importCmd->add_flag("--replace", a.import.replace, "replace the spreadsheet with that identifier");

    auto* validate = app.add_subcommand("validate", "open and recalculate spreadsheets and their tabs as the controls "
                                                    "do; exit status 1 when any is not sound");
    validate->add_option("ids", a.ids, "spreadsheet identifiers (default: all)");
    validate->add_option("--month", a.month, "month of the filter (default: this month)");
    validate->add_option("--year", a.year, "year of the filter (default: this year)");

    auto* tabs = app.add_subcommand("tabs", "stored tabs");
    tabs->require_subcommand(1);
    auto* build = tabs->add_subcommand("build", "compute and store a spreadsheet's tabs for a month");
    build->add_option("id", a.id, "spreadsheet identifier")->required();
    build->add_option("--month", a.month, "month")->required();
    build->add_option("--year", a.year, "year")->required();
    build->add_option("--cost-centre", a.costCentres,
                      "a cost centre to build (repeatable; default: every one of the spreadsheet's groups)");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help text or the parse error. Help returns 0, and every other parse
        // error is mapped to 2 so that it differs from the status 1 of a failed command.
        return app.exit(e) == 0 ? 0 : 2;
    }

    std::string command;
    try {
        // The logon is resolved and the connection made before any command runs, so even list
        // needs a logon, and a password prompt happens here.
        Workspace workspace(resolveLogon(a.logon, askPasswordOnTerminal));
        nlohmann::json result;
        int status = 0;
        if (list->parsed()) {
            command = "list";
            result = listCommand(workspace);
        } else if (show->parsed()) {
            command = "show";
            result = showCommand(workspace, a.id);
        } else if (exportCmd->parsed()) {
            command = "export";
            // With --tab, month and year cannot be given, so the filter is always today's.
            ExportOptions options{a.id, a.file, std::nullopt, filterOf(a)};
            // Because of expected(3), a non-empty tab always holds exactly three values.
            if (!a.tab.empty()) options.tab = TabKey{a.tab[0], a.tab[1], a.tab[2]};
            result = exportCommand(workspace, options);
        } else if (importCmd->parsed()) {
            command = "import";
            a.import.id = a.importId;
            a.import.description = a.description;
            result = importCommand(workspace, a.import);
        } else if (validate->parsed()) {
            command = "validate";
            result = validateCommand(workspace, {a.ids, filterOf(a), &std::cerr});
            // An unsound validation still prints its result but exits with 1.
            status = result["sound"].get<bool>() ? 0 : 1;
        } else {
            command = "tabs build";
            // build requires --month and --year, so both optionals are set by the time this
            // dereferences them.
            result = tabsBuildCommand(workspace, {a.id, *a.month, *a.year, a.costCentres, &std::cerr});
        }
        // JSON is printed with an indent of two spaces; otherwise resultText gives the plain form.
        if (a.json) std::cout << result.dump(2) << "\n";
        else std::cout << resultText(command, result);
        return status;
    } catch (const std::exception& e) {
        // Failures in the logon or the connection happen before command is set, so those messages
        // carry only the "pxr-admin" prefix.
        std::cerr << "pxr-admin" << (command.empty() ? "" : " " + command) << ": " << e.what() << "\n";
        // Any command failure, AdminError or otherwise, exits with 1, the same status as an
        // unsound validation.
        return 1;
    }
}

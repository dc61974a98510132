// export and import: a stored spreadsheet to a workbook file a person can edit, and back.
#include <unistd.h>

#include <algorithm>

#include "admin_error.h"
#include "commands.h"
#include "pxr/db/error.h"
#include "pxr/formula_store/function_storer.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/text/unicode.h"
#include "workbook_rules.h"

namespace pxr::admin {

using nlohmann::json;

namespace {

// Writes beside the target and moves into place, so that a failure never leaves half a file
// where the person expects theirs.
void writeWhole(const std::filesystem::path& file, const db::Bytes& bytes) {
    // The scratch file is hidden, carries the process id and sits in the target's own directory,
    // so the rename stays in one directory. For example, "book.xls" is written first as
    // ".book.xls.pxr-admin-4242" beside it.
    const std::filesystem::path scratch =
        file.parent_path() / ("." + file.filename().string() + ".pxr-admin-" + std::to_string(::getpid()));
    try {
        sheet::writeFileBytes(scratch.string(), bytes);
        std::filesystem::rename(scratch, file);
    } catch (const std::exception& e) {
        // Removal takes an error code, so a failed cleanup cannot hide the original error.
        std::error_code ec;
        std::filesystem::remove(scratch, ec);
        throw AdminError("cannot write " + file.string() + ": " + e.what());
    }
}

std::string placeText(const CellPlace& place) { return place.caption + "!" + place.name; }

// Rejects text made only of spaces, tabs, carriage returns and newlines. It counts characters, so
// with a column of 40, a 41-character title fails with "has 41 characters; its column holds 40".
void checkText(const std::string& what, const std::string& value, int size) {
    if (value.empty() || value.find_first_not_of(" \t\r\n") == std::string::npos)
        throw AdminError("the " + what + " is empty");
    const std::size_t length = text::characterCount(value);
    if (length > static_cast<std::size_t>(size))
        throw AdminError("the " + what + " has " + std::to_string(length) + " characters; its column holds " +
                         std::to_string(size));
}

}  // namespace

// Two modes. A tab is exported as its stored bytes, while the master is recalculated under the
// filter and written afresh.
json exportCommand(Workspace& workspace, const ExportOptions& options) {
    SpreadsheetStore& store = workspace.store;
    const StoredSpreadsheet stored = store.get(options.id);
    json out{{"id", options.id}, {"file", options.file.string()}};
    db::Bytes image;
    if (options.tab) {
        const TabKey& key = *options.tab;
        // Month 0 is replaced by 1 only for this check, so a tab key with month 0 gets only its
        // year validated.
        checkMonthYear(key.month == 0 ? 1 : key.month, key.year);
        auto tab = store.tab(options.id, key.month, key.year, key.costCentre);
        if (!tab)
            throw AdminError("spreadsheet " + std::to_string(options.id) + " has no tab for month " +
                             std::to_string(key.month) + " of " + std::to_string(key.year) + ", cost centre " +
                             std::to_string(key.costCentre));
        // The tab is parsed only to prove it is a workbook; the file receives the stored bytes,
        // not a re-serialised copy.
        sheet::Workbook check(workspace.engine);
        try {
            sheet::readXls(check.book(), workspace.engine, *tab);
        } catch (const sheet::XlsError& e) {
            throw AdminError(std::string("the stored tab is not a workbook: ") + e.what());
        }
        image = std::move(*tab);
        out["tab"] = {{"month", key.month}, {"year", key.year}, {"cost_centre", key.costCentre}};
    } else {
        checkMonthYear(options.filter.month, options.filter.year);
        const bool earlier = targetControl(workspace, stored) == TargetControl::Earlier;
        // The target control decides which engine opens and recalculates the master.
        sheet::Workbook workbook(earlier ? workspace.consultaEngine : workspace.engine);
        try {
            openStored(workbook, stored.workbook, stored.formulas);
        } catch (const std::exception& e) {
            throw AdminError("spreadsheet " + std::to_string(options.id) + " does not open: " + e.what());
        }
        const std::vector<int> costCentres = store.groupCostCentres(options.id);
        // The filter takes the given month and year with every cost centre of the spreadsheet's
        // groups, so the file shows the consolidated figures.
        setFilter(workspace.context, options.filter.month, options.filter.year, costCentres);
        recalculate(workbook, workspace.context);
        image = sheet::writeXls(workbook.book(), workbook.engine());
        out["control"] = earlier ? "earlier" : "main";
        out["month"] = options.filter.month;
        out["year"] = options.filter.year;
        out["custom_formulas"] = customFormulas(workbook).size();
    }
    // The file is written only after every check and the recalculation have succeeded.
    writeWhole(options.file, image);
    out["bytes"] = image.size();
    return out;
}

// All checks (texts, identifier, writability, file, workbook, formulas, groups) run before the
// transaction, so a rejected import writes nothing.
json importCommand(Workspace& workspace, const ImportOptions& options) {
    SpreadsheetStore& store = workspace.store;
    checkText("title", options.title, titleColumnSize());
    // Without a description, the title serves as the description and is checked against the
    // description column's size.
    const std::string description = options.description.value_or(options.title);
    checkText("description", description, descriptionColumnSize());
    if (options.id && *options.id <= 0) throw AdminError("the identifier must be a positive number");
    store.requireWritable();

    std::error_code missing;
    if (!std::filesystem::is_regular_file(options.file, missing))
        throw AdminError(options.file.string() + " is not a file that can be read");
    sheet::Workbook workbook(workspace.engine);
    workbook.book().setAutoRecalc(false);
    try {
        sheet::readXls(workbook.book(), workspace.engine, sheet::readFileBytes(options.file.string()));
    } catch (const sheet::XlsError& e) {
        throw AdminError(options.file.string() + " is not a workbook: " + e.what());
    }
    // An empty workbook is refused before its formulas are checked.
    if (isEmptyWorkbook(workbook)) throw AdminError(options.file.string() + ": the workbook is empty");
    const std::vector<FormulaProblem> problems = checkFormulas(workbook);
    if (!problems.empty()) {
        // Every failing formula goes into one message, one "caption!cell: formula: problem" line
        // each, so all of them can be fixed in one pass.
        std::string message = "nothing was stored; these formulas do not work with the main control's functions:";
        for (const FormulaProblem& p : problems)
            message += "\n  " + placeText(p.cell) + ": " + p.formula + ": " + p.problem;
        throw AdminError(message);
    }

    NewSpreadsheet spreadsheet;
    spreadsheet.title = options.title;
    spreadsheet.description = description;
    // What is stored is the workbook re-serialised by writeXls, not the file's own bytes; custom
    // formulas are stored separately as text.
    spreadsheet.workbook = sheet::writeXls(workbook.book(), workspace.engine);
    spreadsheet.formulas = formula_store::SaveCustomFormulasToText(workbook);
    // Given filters are used as they are; without any, they are taken from the filters the
    // workbook calls.
    spreadsheet.filters = options.filters.empty() ? filtersCalled(workbook) : options.filters;
    spreadsheet.groups = options.groups;
    // Groups are sorted and made unique, so {4, 2, 4} becomes {2, 4}, and each must exist before
    // the transaction starts.
    std::sort(spreadsheet.groups.begin(), spreadsheet.groups.end());
    spreadsheet.groups.erase(std::unique(spreadsheet.groups.begin(), spreadsheet.groups.end()),
                             spreadsheet.groups.end());
    for (int group : spreadsheet.groups)
        if (!store.groupExists(group))
            throw AdminError("organisational group " + std::to_string(group) + " does not exist");

    bool replaced = false;
    try {
        db::Session::Transaction transaction(*workspace.session);
        if (options.id) {
            spreadsheet.id = *options.id;
            // Whether the identifier is already stored decides between replace and insert. An
            // existing one without --replace throws before any write.
            replaced = store.find(spreadsheet.id).has_value();
            if (replaced && !options.replace)
                throw AdminError("spreadsheet " + std::to_string(spreadsheet.id) +
                                 " exists; give --replace to replace it");
        } else {
            // Without an identifier, the next one is taken inside the same transaction as the
            // insert.
            spreadsheet.id = store.nextId();
        }
        if (replaced) store.replaceSpreadsheet(spreadsheet);
        else store.insertSpreadsheet(spreadsheet);
        transaction.commit();
    } catch (const db::Error& e) {
        throw AdminError(std::string("nothing was stored: ") + e.what());
    }
    return {{"id", spreadsheet.id},
            {"title", spreadsheet.title},
            {"replaced", replaced},
            {"filters", spreadsheet.filters},
            {"groups", spreadsheet.groups},
            {"custom_formulas", customFormulas(workbook).size()}};
}

}  // namespace pxr::admin

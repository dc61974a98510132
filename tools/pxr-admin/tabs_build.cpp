// tabs build: the stored tabs of a spreadsheet for a month, computed from its master.
#include <algorithm>
#include <chrono>

#include "admin_error.h"
#include "commands.h"
#include "pxr/db/error.h"
#include "workbook_rules.h"

namespace pxr::admin {

using nlohmann::json;

json tabsBuildCommand(Workspace& workspace, const TabsBuildOptions& options) {
    checkMonthYear(options.month, options.year);
    SpreadsheetStore& store = workspace.store;
    store.requireWritable();
    const StoredSpreadsheet stored = store.get(options.id);
    const std::vector<int> groupCentres = store.groupCostCentres(options.id);
    // With no cost centres given, all of the groups' centres are taken. A given code outside them
    // throws before anything is recalculated or written.
    std::vector<int> chosen = options.costCentres.empty() ? groupCentres : options.costCentres;
    for (int code : chosen)
        if (std::find(groupCentres.begin(), groupCentres.end(), code) == groupCentres.end())
            throw AdminError("cost centre " + std::to_string(code) + " is not in the organisational groups of "
                             "spreadsheet " + std::to_string(options.id));
    // Sorting and removing duplicates means each tab is written once; for example, {12, 5, 12}
    // becomes {5, 12}, and the result lists them in that order.
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    if (groupCentres.empty())
        throw AdminError("spreadsheet " + std::to_string(options.id) +
                         " is linked to no organisational group with cost centres");

    sheet::Workbook master(workspace.engine);
    try {
        openStored(master, stored.workbook, stored.formulas);
    } catch (const std::exception& e) {
        throw AdminError("spreadsheet " + std::to_string(options.id) + " does not open: " + e.what());
    }

    // The consolidated tab (cost centre 0) covers every cost centre of the groups.
    std::vector<int> keys{0};
    // Chosen {5, 12} gives keys {0, 5, 12}: three tabs, with the consolidated one first.
    keys.insert(keys.end(), chosen.begin(), chosen.end());
    const auto start = std::chrono::steady_clock::now();
    try {
        // Every tab is written inside one transaction, and commit happens only after the last one.
        db::Session::Transaction transaction(*workspace.session);
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const int code = keys[i];
            // The same master workbook is refiltered and recalculated for each key. Key 0 uses
            // every group centre, and any other key uses its own centre alone.
            setFilter(workspace.context, options.month, options.year,
                      code == 0 ? groupCentres : std::vector<int>{code});
            recalculate(master, workspace.context);
            store.writeTab(options.id, options.month, options.year, code, tabImage(master));
            // Reports at every 50th tab and at the last one; for example, 120 keys print at 50,
            // 100 and 120.
            if (options.progress && (i + 1 == keys.size() || (i + 1) % 50 == 0))
                *options.progress << "tabs build: " << i + 1 << "/" << keys.size() << " tabs computed" << std::endl;
        }
        transaction.commit();
    } catch (const db::Error& e) {
        // Only database errors are rewrapped here; errors from recalculation or from building the
        // image pass through unchanged.
        throw AdminError(std::string("no tab was stored: ") + e.what());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return {{"id", options.id},
            {"month", options.month},
            {"year", options.year},
            {"tabs", keys.size()},
            {"cost_centres", chosen},
            {"seconds", elapsed.count()}};
}

}  // namespace pxr::admin

/*
 * Reads filter markers and headings out of cell edit texts and turns list choices into filter
 * data. callOf splits a trimmed text at its first `("` into an upper-cased function part and its
 * arguments, and withoutLast strips the closing characters, which isMasterMarker and masterHeading
 * use to recognise FILTROPLANILHA and FILTROCOLUNA cells. findMasterMarker and applyColumnChoice
 * scan a page column by column, while costCentreChoice and consolidationOf turn the checked cost
 * centres into a code list and a load mode.
 */
#include "pxr/planilha_activex/filter_rules.h"

#include "pxr/planilha_activex/view_commands.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/text/unicode.h"

namespace pxr::planilha_activex {

namespace {

constexpr std::string_view kOpening = "(\"";

// A trimmed cell text split at its first `("`: the function part before it (empty without
// one) and the argument text after it.
struct Call {
    std::string function;
    std::string_view arguments;
};

Call callOf(std::string_view text) {
    const auto open = text.find(kOpening);
    // Without `("` both parts are empty, so no function comparison matches. Example:
    // `=filtroplanilha("1")` gives "=FILTROPLANILHA" and `1")`.
    if (open == std::string_view::npos) return {};
    return {text::toUpper(text.substr(0, open)), text.substr(open + kOpening.size())};
}

// The arguments without their last `count` characters (the closing quote and parenthesis,
// and for FILTROCOLUNA the display flag).
std::string_view withoutLast(std::string_view s, std::size_t count) {
    // Example: `1")` without its last 2 characters is "1"; an argument text no longer than `count`
    // gives an empty view.
    return s.size() <= count ? std::string_view{} : s.substr(0, s.size() - count);
}

}  // namespace

// Codes of checked entries in list order, joined by commas: checked "A" and "C" give "A,C" with
// count 2; nothing checked gives an empty string and 0.
CostCentreChoice costCentreChoice(const std::vector<ListEntry>& entries) {
    CostCentreChoice choice;
    for (const ListEntry& entry : entries) {
        if (!entry.checked) continue;
        if (choice.count > 0) choice.codes += ',';
        choice.codes += entry.shortDescription;
        ++choice.count;
    }
    return choice;
}

Consolidation consolidationOf(int chosen, int groupSize) {
    // The order decides overlaps: with a group of 1, choosing 1 is ChosenTabs, not AllTabs.
    // Example with a group of 5: 1 is ChosenTabs, 5 AllTabs, 3 Master, 6 Nothing.
    if (chosen == 1) return Consolidation::ChosenTabs;
    if (chosen == groupSize) return Consolidation::AllTabs;
    if (chosen < groupSize) return Consolidation::Master;
    return Consolidation::Nothing;
}

bool isMasterMarker(std::string_view editText) {
    const std::string_view t = text::trimmed(editText);
    const Call call = callOf(t);
    // Accepts either `=FILTROPLANILHA("1")` in any case or the whole trimmed text
    // FILTROPLANILHA=SIM in any case.
    if (call.function == "=FILTROPLANILHA" && withoutLast(call.arguments, 2) == "1") return true;
    return text::toUpper(t) == "FILTROPLANILHA=SIM";
}

std::optional<CellPosition> findMasterMarker(sheet::Workbook& workbook, int page) {
    const sheet::Page& p = workbook.book().page(page);
    const int lastCol = p.lastUsedColumn();
    // The first marker found column by column, top to bottom within each column, wins.
    for (int c = 0; c <= lastCol; ++c) {
        const int lastRow = p.lastUsedRow(c);
        for (int r = 0; r <= lastRow; ++r)
            if (!p.isEmpty(c, r) && isMasterMarker(workbook.cellEditText(page, c, r))) return CellPosition{c, r};
    }
    return std::nullopt;
}

std::string masterHeading(std::string_view editText) {
    const std::string_view t = text::trimmed(editText);
    const Call call = callOf(t);
    // Any other text is its own key, trimmed and upper-cased, so a plain heading cell matches too.
    if (call.function == "=FILTROCOLUNA") return headingKey(withoutLast(call.arguments, 4));
    return text::toUpper(t);
}

std::string headingKey(std::string_view text) { return text::toUpper(text::trimmed(text)); }

void applyColumnChoice(sheet::Workbook& workbook, const std::vector<ListEntry>& columns) {
    if (columns.empty() || workbook.book().pageCount() == 0) return;
    std::vector<std::string> keys;
    keys.reserve(columns.size());
    for (const ListEntry& entry : columns) keys.push_back(headingKey(entry.description));

    sheet::Page& page = workbook.book().page(0);
    const int lastCol = page.lastUsedColumn();
    for (int c = 0; c <= lastCol; ++c) {
        const int lastRow = page.lastUsedRow(c);
        for (int r = 0; r <= lastRow; ++r) {
            if (page.isEmpty(c, r)) continue;
            const std::string key = headingKey(workbook.cellEditText(0, c, r));
            // Every matching entry is applied, so with two entries of the same heading the later
            // one decides; the cell is selected and page 0 made active before the lines of its
            // column are set.
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] != key) continue;
                page.selectCell(c, r);
                workbook.book().setActivePage(0);
                setSelectionLinesVisible(page, Lines::Columns, columns[i].checked);
            }
        }
    }
}

}  // namespace pxr::planilha_activex

// The plain-text form of each command's result.
#include <iomanip>
#include <sstream>

#include "commands.h"
#include "pxr/text/unicode.h"

namespace pxr::admin {

using nlohmann::json;

namespace {

// String items go in bare and any other value in its JSON form, so [3, 7] prints "3, 7". An empty
// list prints "-".
std::string joined(const json& list, const char* separator = ", ") {
    std::string out;
    for (const json& item : list) {
        if (!out.empty()) out += separator;
        out += item.is_string() ? item.get<std::string>() : item.dump();
    }
    return out.empty() ? "-" : out;
}

// The text followed by blanks up to `width` characters, and at least one.
std::string padded(const std::string& text, std::size_t width) {
    // Counts characters, not bytes, so accented text still lines up. Text at or past the width
    // gets a single blank: "ID" at width 6 gets four blanks, and "1234567" gets one.
    const std::size_t length = text::characterCount(text);
    return text + std::string(length < width ? width - length : 1, ' ');
}

// The widths 6 + 22 + 6 + 21 add up to 55, which is why each description line is indented 55
// blanks to sit under FILTERS / DESCRIPTION.
void listText(std::ostream& out, const json& result) {
    out << padded("ID", 6) << padded("TITLE", 22) << padded("TABS", 6) << padded("CHANGED", 21)
        << "FILTERS / DESCRIPTION\n";
    for (const json& s : result)
        out << padded(std::to_string(s["id"].get<std::int64_t>()), 6) << padded(s["title"].get<std::string>(), 22)
            << padded(std::to_string(s["tabs"].get<std::int64_t>()), 6)
            << padded(s["changed"].get<std::string>(), 21) << joined(s["filters"]) << "\n"
            << std::string(55, ' ') << s["description"].get<std::string>() << "\n";
}

void showText(std::ostream& out, const json& r) {
    out << "Spreadsheet " << r["id"].get<std::int64_t>() << ": " << r["title"].get<std::string>() << "\n"
        << "Description: " << r["description"].get<std::string>() << "\n"
        << "Filters: " << joined(r["filters"]) << "\n"
        << "Groups: " << joined(r["groups"]) << "\n"
        << "Columns:";
    // With no columns, a lone "-" keeps the line from ending at the colon; otherwise each column
    // ends with ";".
    if (r["columns"].empty()) out << " -";
    for (const json& c : r["columns"])
        out << " " << c["name"].get<std::string>() << (c["checked"].get<bool>() ? " (shown)" : " (hidden)") << ";";
    out << "\nCustom formulas (" << r["custom_formulas"].size() << "):\n";
    for (const json& f : r["custom_formulas"])
        out << "  " << f["caption"].get<std::string>() << "!" << f["cell"].get<std::string>() << "  "
            << f["formula"].get<std::string>() << "  calls " << joined(f["calls"]) << "\n";
    // The stored text is printed as it is, and a final newline is added only when there is text,
    // so an empty text leaves no blank line.
    out << "Custom-formula text as stored:\n" << r["formulas_text"].get<std::string>();
    if (!r["formulas_text"].get<std::string>().empty()) out << "\n";
}

// A report that failed to load holds an error message but no errors list, so it returns after the
// single load-error line.
void problemLines(std::ostream& out, const json& report, const std::string& indent) {
    if (!report["loaded"].get<bool>()) {
        out << indent << "load error: " << report["error"].get<std::string>() << "\n";
        return;
    }
    for (const json& e : report["errors"])
        out << indent << e["caption"].get<std::string>() << "!" << e["cell"].get<std::string>() << " "
            << e["value"].get<std::string>() << "  " << e["formula"].get<std::string>() << "\n";
}

// Each spreadsheet gets a summary line, then its own problems indented two blanks, then each
// unsound tab's heading and its problems indented four.
void validateText(std::ostream& out, const json& r) {
    for (const json& s : r["spreadsheets"]) {
        out << s["id"].get<std::int64_t>() << " " << s["title"].get<std::string>()
            << (s["control"] == "earlier" ? " (earlier control)" : "") << ": ";
        // formula_cells and errors exist only in loaded reports, so they are read only on this
        // branch.
        if (s["loaded"].get<bool>())
            out << "loaded, " << s["formula_cells"].get<int>() << " formula cells, " << s["errors"].size()
                << " errors";
        else
            out << "not loaded";
        out << "; " << s["tabs_checked"].get<int>() << " tabs, " << s["unsound_tabs"].size() << " unsound\n";
        problemLines(out, s, "  ");
        for (const json& t : s["unsound_tabs"]) {
            out << "  tab " << t["month"].get<int>() << "/" << t["year"].get<int>() << " cost centre "
                << t["cost_centre"].get<int>() << ":\n";
            problemLines(out, t, "    ");
        }
    }
    // Ends with one overall line, with the seconds fixed to two decimals, for example "all sound
    // (12 spreadsheets, 340 tabs, filter 3/2024, 8.51 s)".
    out << (r["sound"].get<bool>() ? "all sound" : "NOT SOUND") << " (" << r["spreadsheets"].size()
        << " spreadsheets, " << r["tabs_checked"].get<int>() << " tabs, filter " << r["month"].get<int>() << "/"
        << r["year"].get<int>() << ", " << std::fixed << std::setprecision(2) << r["seconds"].get<double>()
        << " s)\n";
}

}  // namespace

// Chooses the form by the command's name, where "tabs build" is matched as two words. Any other
// name gives an empty string.
std::string resultText(const std::string& command, const json& result) {
    std::ostringstream out;
    if (command == "list") {
        listText(out, result);
    } else if (command == "show") {
        showText(out, result);
    } else if (command == "export") {
        out << "spreadsheet " << result["id"].get<std::int64_t>() << " written to " << result["file"].get<std::string>()
            << " (" << result["bytes"].get<std::size_t>() << " bytes)\n";
    } else if (command == "import") {
        out << "spreadsheet " << result["id"].get<std::int64_t>() << " "
            << (result["replaced"].get<bool>() ? "replaced" : "stored") << ": " << result["title"].get<std::string>()
            << "; filters " << joined(result["filters"]) << "; groups " << joined(result["groups"]) << "; "
            << result["custom_formulas"].get<std::size_t>() << " custom formulas\n";
    } else if (command == "validate") {
        validateText(out, result);
    } else if (command == "tabs build") {
        out << result["tabs"].get<std::size_t>() << " tabs of spreadsheet " << result["id"].get<std::int64_t>()
            << " stored for " << result["month"].get<int>() << "/" << result["year"].get<int>() << " (the consolidated one and "
            << result["cost_centres"].size() << " cost centres) in " << std::fixed << std::setprecision(2)
            << result["seconds"].get<double>() << " s\n";
    }
    return out.str();
}

}  // namespace pxr::admin

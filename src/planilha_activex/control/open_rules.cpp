#include "pxr/planilha_activex/open_rules.h"

#include <algorithm>
#include <cctype>

#include "pxr/text/unicode.h"

namespace pxr::planilha_activex {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// The column name of a trimmed declaration line: what follows the first `("` without the
// last four characters (`";1)`); without `("` only the first character is dropped.
std::string columnName(std::string_view line) {
    const auto open = line.find("(\"");
    std::string_view rest = open == std::string_view::npos ? line.substr(1) : line.substr(open + 2);
    return std::string(rest.size() <= 4 ? std::string_view{} : rest.substr(0, rest.size() - 4));
}

// The flag: the first non-blank character after the first `";`, or nothing.
char columnFlag(std::string_view line) {
    const auto quote = line.find("\";");
    if (quote == std::string_view::npos) return '\0';
    const std::string_view rest = text::trimmed(line.substr(quote + 2));
    return rest.empty() ? '\0' : rest.front();
}

}  // namespace

FilterGroups filterGroupsOf(const std::vector<std::string>& filterRows) {
    FilterGroups groups;
    groups.filtered = !filterRows.empty();
    for (const std::string& row : filterRows) {
        if (row == "=FILTROMES()") groups.month = true;
        if (row == "=FILTROANO()") groups.year = true;
        if (row == "=FILTROCCUSTO()") groups.costCentre = true;
        if (row == "=FILTROCOLUNA()") groups.column = true;
    }
    return groups;
}

std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::vector<ColumnDeclaration> readColumnDeclarations(std::string_view formulasText) {
    std::vector<ColumnDeclaration> columns;
    std::string seen;
    for (std::string_view raw : splitLines(formulasText)) {
        const std::string_view line = text::trimmed(raw);
        if (upper(line).find("=FILTROCOLUNA(") == std::string::npos) continue;
        const std::string name = columnName(line);
        if (seen.find(name) == std::string::npos) columns.push_back({name, columnFlag(line) == '1'});
        seen += ',';
        seen += name;
    }
    return columns;
}

}  // namespace pxr::planilha_activex

#include "command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/sheet/xlsx/xlsx.h"

namespace pxr::tools {
namespace {

int parseRepeat(const std::string& text) {
    int n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc{} || end != text.data() + text.size() || n < 1)
        throw UsageError("--repeat takes a whole number of rounds above zero, not \"" + text + "\"");
    return n;
}

void readList(const std::string& path, std::vector<std::string>& files) {
    std::ifstream in(path);
    if (!in) throw UsageError("cannot read the list file " + path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) files.push_back(line);
    }
}

}  // namespace

CommandOptions parseOptions(int argc, char** argv, const AcceptedOptions& accepted) {
    CommandOptions options;
    std::vector<std::string> lists;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--repeat") options.repeat = parseRepeat(value());
        else if (arg == "--quiet" && accepted.quiet) options.quiet = true;
        else if (arg == "--recalc" && accepted.recalc) options.recalc = true;
        else if (arg == "--list" && accepted.list) lists.push_back(value());
        else if (arg == "--change" && accepted.change) options.changes.push_back(value());
        else if (arg.size() > 1 && arg[0] == '-') throw UsageError("unknown option " + arg);
        else options.files.push_back(arg);
    }
    for (const auto& list : lists) readList(list, options.files);
    return options;
}

std::unique_ptr<sheet::Workbook> loadWorkbook(const sheet::Engine& engine, const std::string& path) {
    auto workbook = std::make_unique<sheet::Workbook>(engine);
    const sheet::Bytes image = sheet::readFileBytes(path);
    try {
        sheet::readXls(workbook->book(), engine, image);
    } catch (const sheet::XlsError& e) {
        throw sheet::XlsError(path + ": " + e.what());
    }
    return workbook;
}

void saveWorkbook(const sheet::Workbook& workbook, const std::string& path) {
    const bool xlsx = path.size() >= 5 && std::equal(path.end() - 5, path.end(), ".xlsx", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    sheet::writeFileBytes(path, xlsx ? sheet::writeXlsx(workbook.book()) : sheet::writeXls(workbook.book(), workbook.engine()));
}

CellAddress resolveCell(const sheet::Workbook& workbook, const std::string& name) {
    CellAddress address;
    std::string cell = name;
    if (const auto bang = name.rfind('!'); bang != std::string::npos) {
        std::string caption = name.substr(0, bang);
        if (caption.size() >= 2 && caption.front() == '\'' && caption.back() == '\'')
            caption = caption.substr(1, caption.size() - 2);
        address.page = workbook.book().pageIndex(caption);
        if (address.page < 0) throw UsageError("no page named \"" + caption + "\" in " + name);
        cell = name.substr(bang + 1);
    }
    if (workbook.book().pageCount() == 0) throw UsageError("the workbook has no page for " + name);
    if (!sheet::parseCellName(cell, address.col, address.row))
        throw UsageError("\"" + name + "\" is not a cell name");
    return address;
}

}  // namespace pxr::tools

#pragma once
// Options shared by the workbook file commands, loading and saving, and round timing.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "pxr/sheet/calc/workbook.h"

namespace pxr::tools {

// A command line the command does not accept; the message says why.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandOptions {
    std::vector<std::string> files;    // positional arguments, then the lines of --list
    std::vector<std::string> changes;  // --change CELL, in order
    int repeat = 0;                    // --repeat N; 0 when not given
    bool quiet = false;                // --quiet
    bool recalc = false;               // --recalc
};

// Which options a command takes.
struct AcceptedOptions {
    bool quiet = false;
    bool recalc = false;
    bool list = false;
    bool change = false;
};

// Reads the options after the command name. Throws UsageError on an unknown option, a
// missing or bad value, or a list file that cannot be read.
CommandOptions parseOptions(int argc, char** argv, const AcceptedOptions& accepted);

// Loads an .xls file into a fresh workbook of the engine (cached results stand).
std::unique_ptr<sheet::Workbook> loadWorkbook(const sheet::Engine& engine, const std::string& path);
// Saves as .xlsx when the name ends in ".xlsx" (any letter case; formula cells as their
// values), else as .xls.
void saveWorkbook(const sheet::Workbook& workbook, const std::string& path);

// A cell named as "B7" (first page) or "Caption!B7".
struct CellAddress {
    int page = 0, col = 0, row = 0;
};
// Throws UsageError when the name is not a cell of the workbook.
CellAddress resolveCell(const sheet::Workbook& workbook, const std::string& name);

// Seconds elapsed since a start point.
inline double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace pxr::tools

#pragma once
// Running the programs that judge our workbooks, and reading what they print.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "scratch_folder.h"

namespace pxr::interop {

struct RunResult {
    int exitCode = -1;  // -1 when the command did not end normally (signal, timeout)
    std::string out;
    std::string err;
};

// Runs a shell command with a time limit; standard output and error are captured.
RunResult run(const std::string& command, int timeoutSeconds = 120);
// Single-quotes a text for the shell.
std::string quoted(const std::string& text);

// The reason a judge cannot run on this machine, empty when it can.
std::string missingLibreOffice();
std::string missingGnumeric();
std::string missingXlrd();
std::string missingSheetJs();

std::string pxrSheet();
std::filesystem::path fixture(const std::string& name);

// `pxr-sheet dump [options] FILE` as JSON; fails the test when it does not succeed.
nlohmann::json dumpWorkbook(const std::filesystem::path& file, const std::string& options = {});
// What xlrd and SheetJS read from a file, as JSON of the same shape as the dump.
nlohmann::json xlrdRead(const std::filesystem::path& file);
nlohmann::json sheetJsRead(const std::filesystem::path& file);

// Converts files to CSV with LibreOffice in one start-up, every sheet of each into
// OUTDIR/<stem>-<sheet>.csv: values as LibreOffice has them after loading, or the formulas
// of formula cells in LibreOffice's English form.
enum class CsvCells { Values, Formulas };
void libreOfficeToCsv(const std::vector<std::filesystem::path>& files,
                      const std::filesystem::path& outDir, CsvCells cells = CsvCells::Values);
// Every sheet of a file to OUTDIR/<n>.csv (n counting from 0) with Gnumeric.
void gnumericToCsv(const std::filesystem::path& file, const std::filesystem::path& outDir);

// A CSV file as rows of fields (quotes and doubled quotes undone).
std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& file);

// A fresh directory under the system's temporary directory, removed with the object.
class TempDir : public pxr::test::ScratchFolder {
public:
    TempDir() : ScratchFolder("pxr-xls-interop") {}
};

}  // namespace pxr::interop

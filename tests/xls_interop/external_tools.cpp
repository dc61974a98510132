#include "external_tools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace pxr::interop {
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// xlrd and xlwt come with the system's Python; a Python of one's own may lack them.
const char* kPython = "/usr/bin/python3";

std::string nodeCommand(const std::string& script, const fs::path& file) {
    return "NODE_PATH=" + quoted(PXR_NODE_MODULES) + " node " +
           quoted(std::string(PXR_INTEROP_SCRIPTS) + "/" + script) + " " + quoted(file.string());
}

bool haveCommand(const std::string& name) {
    return run("command -v " + quoted(name), 10).exitCode == 0;
}

nlohmann::json parseOutput(const RunResult& r, const std::string& what) {
    if (r.exitCode != 0) {
        ADD_FAILURE() << what << " exited with " << r.exitCode << ": " << r.err;
        return nlohmann::json::object();
    }
    try {
        return nlohmann::json::parse(r.out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << " printed no JSON: " << e.what() << "\n" << r.out.substr(0, 500);
        return nlohmann::json::object();
    }
}

}  // namespace

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

RunResult run(const std::string& command, int timeoutSeconds) {
    static TempDir captures;
    static int counter = 0;
    const fs::path out = captures.path() / ("out" + std::to_string(counter));
    const fs::path err = captures.path() / ("err" + std::to_string(counter++));
    const std::string line = "timeout --kill-after=5 " + std::to_string(timeoutSeconds) + " sh -c " +
                             quoted(command) + " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(line.c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

std::string missingLibreOffice() {
    return haveCommand("soffice") ? "" : "LibreOffice (soffice) is not installed";
}

std::string missingGnumeric() {
    return haveCommand("ssconvert") ? "" : "Gnumeric's ssconvert is not installed";
}

std::string missingXlrd() {
    return run(std::string(kPython) + " -c 'import xlrd'", 30).exitCode == 0
               ? ""
               : "python3-xlrd is not installed";
}

std::string missingSheetJs() {
    if (!haveCommand("node")) return "node is not installed";
    if (!fs::exists(fs::path(PXR_NODE_MODULES) / "xlsx" / "package.json"))
        return std::string("the npm package xlsx is not installed in ") + PXR_NODE_MODULES;
    return {};
}

std::string pxrSheet() { return PXR_SHEET_TOOL; }

fs::path fixture(const std::string& name) { return fs::path(PXR_XLS_FIXTURES) / name; }

nlohmann::json dumpWorkbook(const fs::path& file, const std::string& options) {
    const RunResult r = run(quoted(pxrSheet()) + " dump " + options + " " + quoted(file.string()));
    return parseOutput(r, "pxr-sheet dump " + file.string());
}

nlohmann::json xlrdRead(const fs::path& file) {
    const RunResult r = run(std::string(kPython) + " " +
                            quoted(std::string(PXR_INTEROP_SCRIPTS) + "/xlrd_dump.py") + " " +
                            quoted(file.string()));
    return parseOutput(r, "xlrd on " + file.string());
}

nlohmann::json sheetJsRead(const fs::path& file) {
    return parseOutput(run(nodeCommand("sheetjs_dump.js", file)), "SheetJS on " + file.string());
}

void libreOfficeToCsv(const std::vector<fs::path>& files, const fs::path& outDir, CsvCells cells) {
    TempDir profile;
    // Comma, double quote, UTF-8, from line 1, English, formulas or not, every sheet into a
    // file of its own.
    const std::string filter = std::string("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,false,false,") +
                               (cells == CsvCells::Formulas ? "true" : "false") + ",false,-1";
    std::string command = "soffice -env:UserInstallation=file://" + profile.path().string() +
                          " --headless --convert-to " + quoted(filter) +
                          " --outdir " + quoted(outDir.string());
    for (const auto& f : files) command += " " + quoted(f.string());
    const RunResult r = run(command, 240);
    ASSERT_EQ(r.exitCode, 0) << "LibreOffice: " << r.err;
}

void gnumericToCsv(const fs::path& file, const fs::path& outDir) {
    fs::create_directories(outDir);
    const RunResult r = run("ssconvert -S --export-type=Gnumeric_stf:stf_csv " + quoted(file.string()) +
                            " " + quoted((outDir / "%n.csv").string()));
    ASSERT_EQ(r.exitCode, 0) << "ssconvert: " << r.err;
}

std::vector<std::vector<std::string>> readCsv(const fs::path& file) {
    const std::string text = slurp(file);
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inQuotes) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += text[++i];
            else if (c == '"') inQuotes = false;
            else field += c;
        } else if (c == '"') {
            inQuotes = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(std::move(field));
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

}  // namespace pxr::interop

// pxr-sheet convert and recalc: load a workbook, optionally recalculate it, save it.

#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "command_line.h"
#include "xls_commands.h"

namespace pxr::tools {

int convertCommand(int argc, char** argv) {
    const CommandOptions options = parseOptions(argc, argv, AcceptedOptions{});
    if (options.files.size() != 2) throw UsageError("convert takes IN.xls and OUT.xls or OUT.xlsx");
    sheet::Engine engine;
    engine.setLocale(sheet::Locale::ptBR());
    auto round = [&] {
        auto workbook = loadWorkbook(engine, options.files[0]);
        saveWorkbook(*workbook, options.files[1]);
    };
    if (options.repeat == 0) {
        round();
        return 0;
    }
    nlohmann::ordered_json times = nlohmann::ordered_json::array();
    for (int i = 0; i < options.repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        round();
        times.push_back(secondsSince(start));
    }
    std::cout << nlohmann::ordered_json{{"times_s", times}}.dump() << '\n';
    return 0;
}

int recalcCommand(int argc, char** argv) {
    const CommandOptions options = parseOptions(argc, argv, AcceptedOptions{.change = true});
    if (options.files.empty() || options.files.size() > 2)
        throw UsageError("recalc takes IN.xls and optionally OUT.xls");
    sheet::Engine engine;
    engine.setLocale(sheet::Locale::ptBR());

    nlohmann::ordered_json times = nlohmann::ordered_json::array();
    nlohmann::ordered_json loads = nlohmann::ordered_json::array();
    nlohmann::ordered_json recalcs = nlohmann::ordered_json::array();
    std::map<std::string, nlohmann::ordered_json> changes;
    const int rounds = std::max(1, options.repeat);
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto workbook = loadWorkbook(engine, options.files[0]);
        loads.push_back(secondsSince(start));

        const auto recalcStart = std::chrono::steady_clock::now();
        workbook->recalculate();
        recalcs.push_back(secondsSince(recalcStart));

        // A new number in each named cell; with automatic recalculation on, setting it
        // brings every dependent up to date before the call returns.
        workbook->book().setAutoRecalc(true);
        for (const auto& name : options.changes) {
            const CellAddress cell = resolveCell(*workbook, name);
            const sheet::Value old = workbook->book().page(cell.page).value(cell.col, cell.row);
            const double number = old.isNumber() ? old.number() + 1 : 1;
            const auto changeStart = std::chrono::steady_clock::now();
            workbook->setCellValue(cell.page, cell.col, cell.row, number);
            auto& series = changes[name];
            if (series.is_null()) series = nlohmann::ordered_json::array();
            series.push_back(secondsSince(changeStart));
        }
        if (options.files.size() == 2) saveWorkbook(*workbook, options.files[1]);
        times.push_back(secondsSince(start));
    }
    if (options.repeat == 0) return 0;
    nlohmann::ordered_json out = {{"times_s", times}, {"load_s", loads}, {"full_recalc_s", recalcs}};
    if (!changes.empty()) out["change_s"] = changes;
    std::cout << out.dump() << '\n';
    return 0;
}

}  // namespace pxr::tools

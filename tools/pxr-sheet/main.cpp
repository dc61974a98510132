// pxr-sheet: the spreadsheet engine from the command line.
//   pxr-sheet eval [--grid GRID.tsv] -   evaluate formulas read from standard input
//   pxr-sheet demo                       compute and print a small income statement
//   pxr-sheet dump [--recalc] [--quiet] [--repeat N] [--list LISTFILE] FILE.xls...
//                                        print workbooks as JSON
//   pxr-sheet convert [--repeat N] IN.xls OUT.xls|OUT.xlsx
//   pxr-sheet recalc [--repeat N] [--change CELL]... IN.xls [OUT.xls]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "command_line.h"
#include "grid.h"
#include "xls_commands.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/formula/formula_text.h"

namespace {

using pxr::sheet::Engine;
using pxr::sheet::Value;
using pxr::sheet::Workbook;

int usage() {
    std::cerr << "usage: pxr-sheet eval [--grid GRID.tsv] -\n"
                 "       pxr-sheet demo\n"
                 "       pxr-sheet dump [--recalc] [--quiet] [--repeat N] [--list LISTFILE] FILE.xls...\n"
                 "       pxr-sheet convert [--repeat N] IN.xls OUT.xls|OUT.xlsx\n"
                 "       pxr-sheet recalc [--repeat N] [--change CELL]... IN.xls [OUT.xls]\n";
    return 2;
}

int eval(int argc, char** argv) {
    std::string gridPath;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--grid" && i + 1 < argc) gridPath = argv[++i];
        else if (arg != "-") return usage();
    }
    Engine engine;
    engine.setLocale(pxr::sheet::Locale::ptBR());
    Workbook workbook(engine);
    workbook.book().addPage();
    if (!gridPath.empty()) {
        std::ifstream grid(gridPath);
        if (!grid) {
            std::cerr << "pxr-sheet: cannot open " << gridPath << "\n";
            return 1;
        }
        try {
            pxr::tools::loadGrid(grid, workbook, 0);
        } catch (const std::exception& e) {
            std::cerr << "pxr-sheet: " << e.what() << "\n";
            return 1;
        }
    }
    // Each formula goes below the grid and right of it, where a formula of the same list
    // would stand in other programs, and is removed again before the next one.
    const auto& page = workbook.book().page(0);
    const int col = std::max(25, page.lastUsedColumn() + 2);
    const int row = page.lastUsedRow() + 1;
    std::string line;
    int index = 0;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const int r = std::min(row + index++, pxr::sheet::kMaxRows - 1);
        Value result;
        try {
            workbook.setCellText(0, col, r, line.empty() || line[0] != '=' ? "=" + line : line);
            result = workbook.cellValue(0, col, r);
        } catch (const pxr::sheet::FormulaSyntaxError& e) {
            std::cerr << "pxr-sheet: " << line << ": " << e.what() << "\n";
            result = pxr::sheet::ErrorCode::Name;
        } catch (const std::exception& e) {
            std::cerr << "pxr-sheet: " << line << ": " << e.what() << "\n";
            result = pxr::sheet::ErrorCode::Value;
        }
        workbook.clearCell(0, col, r);
        std::cout << pxr::tools::resultLine(result) << '\n';
    }
    return 0;
}

int demo() {
    Engine engine;
    Workbook wb(engine);
    const int page = wb.book().addPage("DRE");
    const char* rows[][4] = {
        {"Conta", "Orçado", "Realizado", "Variação %"},
        {"Receita bruta", "1250000", "1318450,75", "=SE(B2=0;0;C2/B2-1)"},
        {"Impostos", "-187500", "-197767,61", "=SE(B3=0;0;C3/B3-1)"},
        {"Receita líquida", "=SOMA(B2:B3)", "=SOMA(C2:C3)", "=SE(B4=0;0;C4/B4-1)"},
        {"Custos", "-612000", "-640112,4", "=SE(B5=0;0;C5/B5-1)"},
        {"Despesas", "-248000", "-231980", "=SE(B6=0;0;C6/B6-1)"},
        {"Resultado", "=B4+B5+B6", "=C4+C5+C6", "=SE(B7=0;0;C7/B7-1)"},
        {"Margem", "=ARRED(B7/B2;4)", "=ARRED(C7/C2;4)", "=C8-B8"},
    };
    pxr::sheet::Style money;
    money.numberFormat = "#,##0.00;[Red]-#,##0.00";
    pxr::sheet::Style percent;
    percent.numberFormat = "0.00%";
    const auto moneyStyle = wb.book().styles().intern(money);
    const auto percentStyle = wb.book().styles().intern(percent);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            wb.setCellText(page, c, r, rows[r][c]);
            if (r > 0 && c > 0)
                wb.book().page(page).setStyle(c, r, c == 3 || r == 7 ? percentStyle : moneyStyle);
        }
    wb.recalculate();
    for (int r = 0; r < 8; ++r) {
        std::string line;
        for (int c = 0; c < 4; ++c) {
            std::string text = wb.cellDisplayText(page, c, r);
            const int width = c == 0 ? 18 : 16;
            if (c == 0) text.resize(std::max<std::size_t>(text.size(), width), ' ');
            else text.insert(0, std::max(0, width - static_cast<int>(text.size())), ' ');
            line += text;
        }
        std::cout << line << '\n';
    }
    std::cout << "\nFórmula de D7: " << wb.cellEditText(page, 3, 6) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    if (command == "eval") return eval(argc, argv);
    if (command == "demo") return demo();
    try {
        if (command == "dump") return pxr::tools::dumpCommand(argc, argv);
        if (command == "convert") return pxr::tools::convertCommand(argc, argv);
        if (command == "recalc") return pxr::tools::recalcCommand(argc, argv);
    } catch (const pxr::tools::UsageError& e) {
        std::cerr << "pxr-sheet " << command << ": " << e.what() << "\n";
        return usage();
    } catch (const std::exception& e) {
        std::cerr << "pxr-sheet " << command << ": " << e.what() << "\n";
        return 1;
    }
    return usage();
}

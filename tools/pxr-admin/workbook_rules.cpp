#include "workbook_rules.h"

#include <algorithm>
#include <optional>

#include "pxr/formula_store/function_storer.h"
#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/xls/xls.h"

namespace pxr::admin {

namespace {

// Walks the calls of a formula: for each call, the function's name as written and what the
// engine knows of it (null for a name it does not know).
template <typename Visit>
void forEachCall(const sheet::FormulaCode& code, const sheet::Engine& engine, Visit visit) {
    // An add-in call's name is an operand pushed before its arguments; keep them on a stack.
    std::vector<std::string> addInNames;
    for (const sheet::Token& t : code.tokens) {
        if (t.ptg == sheet::Ptg::NameX) {
            addInNames.push_back(code.strings.at(t.string));
        } else if (t.ptg == sheet::Ptg::Func || t.ptg == sheet::Ptg::FuncVar) {
            if (t.function == sheet::kAddInFunction) {
                std::string name = addInNames.empty() ? std::string() : addInNames.back();
                if (!addInNames.empty()) addInNames.pop_back();
                visit(name, engine.findByName(name));
            } else {
                const sheet::FunctionInfo* info = engine.findByNumber(t.function);
                visit(info != nullptr ? info->name : std::to_string(t.function), info);
            }
        }
    }
}

}  // namespace

CellPlace cellPlace(const sheet::Workbook& workbook, int page, int col, int row) {
    return {page, col, row, workbook.book().page(page).caption(), sheet::cellName(col, row)};
}

std::vector<FormulaProblem> checkFormulas(sheet::Workbook& workbook) {
    std::vector<FormulaProblem> problems;
    const sheet::Engine& engine = workbook.engine();
    for (int p = 0; p < workbook.book().pageCount(); ++p) {
        std::vector<std::pair<int, int>> cells;  // column by column, each top down
        workbook.book().page(p).forEachFormula(
            [&](int col, int row, const sheet::FormulaCode&) { cells.emplace_back(col, row); });
        for (const auto& [col, row] : cells) {
            const std::string text = workbook.cellEditText(p, col, row);
            std::string problem;
            try {
                const auto code = workbook.parse(text);
                forEachCall(*code, engine, [&](const std::string& name, const sheet::FunctionInfo* info) {
                    if (info == nullptr && problem.empty()) problem = "unknown function " + name;
                });
                for (const sheet::Token& t : code->tokens)
                    if (t.ptg == sheet::Ptg::Name && problem.empty())
                        problem = "unknown name " + code->strings.at(t.string);
            } catch (const sheet::SheetError& e) {
                problem = std::string("does not parse: ") + e.what();
            }
            if (!problem.empty()) problems.push_back({cellPlace(workbook, p, col, row), text, problem});
        }
    }
    return problems;
}

std::vector<std::string> calledFunctions(const sheet::FormulaCode& code, const sheet::Engine& engine) {
    std::vector<std::string> names;
    forEachCall(code, engine, [&](const std::string& name, const sheet::FunctionInfo*) {
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    });
    return names;
}

bool callsCustomFunction(const sheet::FormulaCode& code, const sheet::Engine& engine) {
    bool found = false;
    forEachCall(code, engine, [&](const std::string&, const sheet::FunctionInfo* info) {
        found = found || (info != nullptr && info->isCustom);
    });
    return found;
}

std::vector<CustomFormula> customFormulas(sheet::Workbook& workbook) {
    std::vector<CustomFormula> out;
    const sheet::Engine& engine = workbook.engine();
    for (int p = 0; p < workbook.book().pageCount(); ++p) {
        const sheet::Page& page = workbook.book().page(p);
        for (int c = 0; c <= page.lastUsedColumn(); ++c)
            for (int r = 0; r <= page.lastUsedRow(c); ++r) {
                const sheet::FormulaCode* code = page.formula(c, r);
                if (code == nullptr) continue;
                const std::string text = workbook.cellEditText(p, c, r);
                if (!formula_store::UsesCustomFunction(engine, text)) continue;
                out.push_back({cellPlace(workbook, p, c, r), text, calledFunctions(*code, engine)});
            }
    }
    return out;
}

std::vector<std::string> filtersCalled(const sheet::Workbook& workbook) {
    static const std::pair<const char*, const char*> kFilters[] = {{"FILTROMES", "=FILTROMES()"},
                                                                    {"FILTROANO", "=FILTROANO()"},
                                                                    {"FILTROCCUSTO", "=FILTROCCUSTO()"},
                                                                    {"FILTROCOLUNA", "=FILTROCOLUNA()"}};
    bool called[std::size(kFilters)] = {};
    const sheet::Engine& engine = workbook.engine();
    for (int p = 0; p < workbook.book().pageCount(); ++p)
        workbook.book().page(p).forEachFormula([&](int, int, const sheet::FormulaCode& code) {
            forEachCall(code, engine, [&](const std::string& name, const sheet::FunctionInfo*) {
                for (std::size_t i = 0; i < std::size(kFilters); ++i)
                    if (sheet::upperName(name) == kFilters[i].first) called[i] = true;
            });
        });
    std::vector<std::string> out;
    for (std::size_t i = 0; i < std::size(kFilters); ++i)
        if (called[i]) out.emplace_back(kFilters[i].second);
    return out;
}

int formulaCellCount(const sheet::Workbook& workbook) {
    int count = 0;
    for (int p = 0; p < workbook.book().pageCount(); ++p)
        workbook.book().page(p).forEachFormula([&](int, int, const sheet::FormulaCode&) { ++count; });
    return count;
}

bool isEmptyWorkbook(const sheet::Workbook& workbook) {
    for (int p = 0; p < workbook.book().pageCount(); ++p) {
        bool any = false;
        workbook.book().page(p).forEachCell([&](int, int, const sheet::CellContent& cell) {
            any = any || !cell.value.isEmpty() || cell.formula != nullptr;
        });
        if (any) return false;
    }
    return true;
}

void openStored(sheet::Workbook& workbook, const db::Bytes& image, std::string_view formulasText) {
    workbook.book().setAutoRecalc(false);
    sheet::readXls(workbook.book(), workbook.engine(), image);
    formula_store::LoadCustomFormulasFromText(workbook, formulasText);
}

void setFilter(planilha::PlanilhaContext& context, int month, int year, const std::vector<int>& costCentres) {
    context.FilterMonth = std::to_string(month);
    context.FilterYear = std::to_string(year);
    context.FilterCostCentres = joinedCodes(costCentres);
    context.FilterCostCentreCount = static_cast<int>(costCentres.size());
}

void recalculate(sheet::Workbook& workbook, planilha::PlanilhaContext& context) {
    std::optional<db::Session::ReadBatch> batch;
    if (context.Session && context.Session->isConnected()) batch.emplace(*context.Session);
    workbook.recalculate();
}

db::Bytes tabImage(sheet::Workbook& master) {
    const sheet::Engine& engine = master.engine();
    sheet::Workbook tab(engine);
    tab.book().setAutoRecalc(false);
    tab.book().copyPageFrom(master.book(), 0);
    std::vector<std::pair<int, int>> custom;
    master.book().page(0).forEachFormula([&](int col, int row, const sheet::FormulaCode& code) {
        if (callsCustomFunction(code, engine)) custom.emplace_back(col, row);
    });
    for (const auto& [col, row] : custom) tab.setCellValue(0, col, row, master.cellValue(0, col, row));
    return sheet::writeXls(tab.book(), engine);
}

std::string joinedCodes(const std::vector<int>& codes) {
    std::string out;
    for (int c : codes) out += (out.empty() ? "" : ",") + std::to_string(c);
    return out;
}

}  // namespace pxr::admin

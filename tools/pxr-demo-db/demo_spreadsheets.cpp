#include "demo_spreadsheets.h"

#include <array>

#include "demo_data.h"
#include "workbook_builder.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/formula/formula_text.h"

namespace pxr::demo {
namespace {

struct Position {
    int costCentre;
    int unit;
    int department;
    int sector;
};

constexpr Position kPositions[] = {{103, 1, 11, 110}, {104, 1, 12, 120}, {202, 2, 21, 210}, {301, 3, 30, 300}};
constexpr int kAllCostCentres[] = {101, 102, 103, 104, 105, 106, 201, 202, 203, 301, 302, 303};

// A workbook on an engine that knows the main control's functions. Nothing is computed
// while it is built: the stored formulas are computed after the spreadsheet is opened.
class Builder : public WorkbookBuilder {
public:
    Builder() : WorkbookBuilder(registerMainControlFunctions) {}
    // A date cell: its formula, shown in the short date format.
    void date(const std::string& cell, std::string_view f) {
        formula(cell, f);
        look(cell, Look{"dd/mm/yyyy"});
    }
};

std::string n(int row) { return std::to_string(row + 1); }

db::SpreadsheetRow resultado() {
    Builder b;
    b.addPage("Resultado");
    b.text("A1", "Resultado gerencial");
    b.text("A2", "Mês");
    b.formula("B2", "=FiltroMes()");
    b.text("A3", "Ano");
    b.formula("B3", "=FiltroAno()");
    b.text("A4", "Centros de custo");
    b.formula("B4", "=FiltroCCusto()");
    b.text("A5", "Planilha mestre");
    b.formula("B5", "=FiltroPlanilha(\"1\")");
    b.text("A6", "Centros da tabela");
    b.formula("B6", "=Concat(A9;A12;A15)");

    b.text("A8", "C. custo");
    b.text("B8", "Conta");
    b.formula("D8", "=FiltroColuna(\"Realizado\";1)");
    b.formula("E8", "=FiltroColuna(\"Orçado\";1)");
    b.text("F8", "Variação");
    b.text("G8", "Meta");
    b.text("H8", "Responsável");
    b.text("I8", "Unidade");
    b.text("J8", "Departamento");
    b.text("K8", "Setor");
    b.text("L8", "Data");

    // Each figure row holds its cost centre (or unit), account and date, left to right, with
    // the column right of the account left empty: the drill-down reads a list of accounts
    // there. Its formula takes month and year from the date, which follows the filter.
    int r = 8;
    const auto period = [&](int row) {
        b.date("L" + n(row), "=DATA($B$3;$B$2;1)");
        return ";MÊS(L" + n(row) + ");ANO(L" + n(row) + ")";
    };
    // Actual against budget per cost centre, with the centre's targets from "Indicadores".
    for (const Position& p : kPositions) {
        const bool production = p.costCentre == 104;
        for (const char* account : production ? std::array{"4.1.01", "5.1.01", "4.1"} : std::array{"3.1.01", "5.1.01", "3.1"}) {
            b.number("A" + n(r), p.costCentre);
            b.text("B" + n(r), account);
            const std::string args = "(B" + n(r) + period(r) + ";A" + n(r) + ")";
            b.formula("D" + n(r), "=RealizadoCcusto" + args);
            b.formula("E" + n(r), "=OrcadoCcusto" + args);
            b.formula("F" + n(r), "=D" + n(r) + "-E" + n(r));
            b.formula("G" + n(r), "=Planilha(\"Indicadores\";\"B12\";$B$3;A" + n(r) + ")");
            b.formula("H" + n(r), "=Planilha(\"Indicadores\";\"AB3\";$B$3;A" + n(r) + ")");
            ++r;
        }
    }
    // Full organisational position.
    for (const Position& p : {kPositions[0], kPositions[2]}) {
        b.number("A" + n(r), p.costCentre);
        b.text("B" + n(r), "5.1.01");
        b.number("I" + n(r), p.unit);
        b.number("J" + n(r), p.department);
        b.number("K" + n(r), p.sector);
        const std::string args = "(B" + n(r) + period(r) + ";I" + n(r) + ";J" + n(r) + ";K" + n(r) + ";A" + n(r) + ")";
        b.formula("D" + n(r), "=RealizadoOrg" + args);
        b.formula("E" + n(r), "=OrcadoOrg" + args);
        b.formula("F" + n(r), "=D" + n(r) + "-E" + n(r));
        ++r;
    }
    // Business units, then the company.
    for (int unit = 1; unit <= 3; ++unit) {
        b.number("A" + n(r), unit);
        b.text("B" + n(r), "3.1");
        const std::string args = "(B" + n(r) + period(r) + ";A" + n(r) + ")";
        b.formula("D" + n(r), "=RealizadoFilial" + args);
        b.formula("E" + n(r), "=OrcadoFilial" + args);
        b.formula("F" + n(r), "=D" + n(r) + "-E" + n(r));
        ++r;
    }
    for (const char* account : {"3", "4.1", "5"}) {
        b.text("B" + n(r), account);
        const std::string args = "(B" + n(r) + period(r) + ")";
        b.formula("D" + n(r), "=RealizadoConsolidado" + args);
        b.formula("E" + n(r), "=OrcadoConsolidado" + args);
        b.formula("F" + n(r), "=D" + n(r) + "-E" + n(r));
        ++r;
    }
    // Organisational parameters: per cost centre, in words, and for the company.
    for (const auto& [parameter, cc] : {std::pair{1, 103}, std::pair{2, 202}, std::pair{3, 301}}) {
        b.number("A" + n(r), cc);
        b.number("B" + n(r), parameter);
        const std::string args = "(B" + n(r) + period(r) + ";A" + n(r) + ")";
        b.formula("D" + n(r), "=OrgParametroCcusto" + args);
        b.formula("H" + n(r), "=OrgParametroCCustoExtenso" + args);
        ++r;
    }
    b.number("B" + n(r), 1);
    b.formula("D" + n(r), "=OrgParametro(B" + n(r) + period(r) + ")");
    ++r;
    // Balances on a day and over a period: the account or unit, then the date.
    const std::pair<const char*, int> balances[] = {{"SaldoContaCorrente", 1001}, {"SaldoCaixa", 2},
                                                    {"SaldoReceberData", 1},      {"SaldoPagarData", 3}};
    for (const auto& [function, code] : balances) {
        b.number("B" + n(r), code);
        b.date("C" + n(r), "=DATA(2008;6;30)");
        b.formula("D" + n(r), std::string("=") + function + "(B" + n(r) + ";C" + n(r) + ")");
        ++r;
    }
    for (const char* function : {"SaldoReceberPeriodo", "SaldoPagarPeriodo"}) {
        b.number("B" + n(r), 2);
        b.date("C" + n(r), "=DATA(2008;7;1)");
        b.formula("D" + n(r), std::string("=") + function + "(B" + n(r) + ";C" + n(r) + ";DATA(2008;12;31))");
        ++r;
    }
    b.width(0, 18);
    b.width(3, 14);
    b.width(4, 14);
    b.width(7, 28);
    b.width(11, 11);
    return b.row(kSpreadsheetResultado, "Resultado gerencial: realizado e orçado", std::string(kTitleResultado));
}

db::Bytes indicatorTab(int costCentre, int year) {
    Builder b;
    b.addPage("Indicadores");
    b.text("A1", "Indicadores " + std::to_string(year));
    b.text("A12", "Meta de resultado");
    b.number("B12", indicatorTarget(costCentre, year));
    b.text("AB3", indicatorLabel(costCentre, year));
    return b.image();
}

db::SpreadsheetRow indicadores() {
    Builder b;
    b.addPage("Indicadores");
    b.text("A1", "Indicadores");
    b.formula("B2", "=FiltroAno()");
    b.text("A12", "Funcionários em dezembro");
    b.formula("B12", "=OrgParametro(1;12;$B$2)");
    b.formula("AB3", "=OrgParametroCCustoExtenso(3;12;$B$2;101)");
    return b.row(kSpreadsheetIndicadores, "Indicadores anuais por centro de custo", std::string(kTitleIndicadores));
}

}  // namespace

void registerMainControlFunctions(sheet::Engine& engine) {
    static planilha::PlanilhaContext context;  // the functions are only looked up by name here
    planilha::registerPlanilhaFunctions(engine, context);
}

double indicatorTarget(int costCentre, int year) { return 1000.0 + costCentre * 10 + (year - 2000) * 0.5; }

std::string indicatorLabel(int costCentre, int year) {
    return costCentre == 0 ? "Meta consolidada " + std::to_string(year)
                           : "Meta do centro " + std::to_string(costCentre) + " em " + std::to_string(year);
}

void addDemoSpreadsheets(db::ContractDatabase& database) {
    database.begin();
    const int all[] = {kGroupAll};
    const std::string_view resultadoFilters[] = {"=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()"};
    addDemoSpreadsheet(database, resultado(), all, resultadoFilters);
    const std::string_view indicadoresFilters[] = {"=FILTROANO()"};
    addDemoSpreadsheet(database, indicadores(), all, indicadoresFilters);
    for (int year = kFirstYear; year <= kLastYear; ++year) {
        database.addTab({kSpreadsheetIndicadores, 0, year, 0, indicatorTab(0, year)});
        for (int cc : kAllCostCentres)
            database.addTab({kSpreadsheetIndicadores, 0, year, cc, indicatorTab(cc, year)});
    }
    database.commit();
}

db::SpreadsheetRow ledgerGridSpreadsheet(std::int64_t id, std::string title, int rows) {
    Builder b;
    b.addPage("Grade");
    b.formula("B1", "=FiltroMes()");
    b.formula("B2", "=FiltroAno()");
    const char* accounts[] = {"3", "3.1", "3.1.01", "4.1", "4.1.02", "5", "5.1", "5.1.01", "5.2.02", "3.2"};
    for (int i = 0; i < rows; ++i) {
        const Position& p = kPositions[static_cast<std::size_t>(i) % std::size(kPositions)];
        const int r = 3 + i;
        const std::string s = n(r);
        b.number("A" + s, p.costCentre);
        b.text("B" + s, accounts[static_cast<std::size_t>(i) % std::size(accounts)]);
        b.formula("C" + s, "=DATA(2008;" + std::to_string(1 + i % 12) + ";28)");
        b.number("L" + s, p.unit);
        b.number("M" + s, p.department);
        b.number("N" + s, p.sector);
        const std::string month = "$B$1", year = "$B$2";
        const std::string base = "(B" + s + ";" + month + ";" + year;
        b.formula("D" + s, "=RealizadoCcusto" + base + ";A" + s + ")");
        b.formula("E" + s, "=OrcadoCcusto" + base + ";A" + s + ")");
        b.formula("F" + s, "=RealizadoFilial" + base + ";L" + s + ")");
        b.formula("G" + s, "=OrcadoFilial" + base + ";L" + s + ")");
        b.formula("H" + s, "=RealizadoOrg" + base + ";L" + s + ";M" + s + ";N" + s + ";A" + s + ")");
        b.formula("I" + s, "=OrcadoOrg" + base + ";L" + s + ";M" + s + ";N" + s + ";A" + s + ")");
        b.formula("J" + s, "=RealizadoConsolidado" + base + ")");
        b.formula("K" + s, "=OrgParametroCcusto(1;" + month + ";" + year + ";A" + s + ")");
        b.formula("O" + s, "=SaldoCaixa(L" + s + ";C" + s + ")");
        b.formula("P" + s, "=SaldoReceberData(L" + s + ";C" + s + ")");
    }
    return b.row(id, "Grade de funções do razão", std::move(title));
}

}  // namespace pxr::demo

#include "demo_unfiltered.h"

#include <array>
#include <cctype>
#include <string>

#include "demo_data.h"
#include "demo_spreadsheets.h"
#include "pxr/sheet/format/date.h"
#include "pxr/sheet/formula/formula_text.h"
#include "workbook_builder.h"

namespace pxr::demo {
namespace {

using Look = WorkbookBuilder::Look;

constexpr std::array<const char*, 12> kMonths = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                                 "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
constexpr int kYear = kLastYear;
constexpr const char* kMoney = "#,##0;[Red]-#,##0";

std::string cell(int col, int row) { return sheet::cellName(col, row); }

// Title, subtitle and the month headings of row 3 (columns C to N, total in O).
void heading(WorkbookBuilder& b, const std::string& title, const std::string& subtitle,
             const char* firstHeading, const char* secondHeading) {
    b.text("A1", title);
    b.look("A1", Look{"General", true, 14});
    b.height(0, 20);
    b.merge("A1", "O1");
    b.text("A2", subtitle);
    b.merge("A2", "O2");
    const Look head{"General", true, 10, 22, sheet::HAlign::Center, 1};
    b.text("A3", firstHeading);
    b.text("B3", secondHeading);
    for (int m = 0; m < 12; ++m) b.text(cell(2 + m, 2), kMonths[static_cast<std::size_t>(m)]);
    b.text("O3", "Total");
    for (int c = 0; c <= 14; ++c) b.look(cell(c, 2), head);
    b.width(0, 9);
    b.width(1, 30);
    for (int c = 2; c <= 13; ++c) b.width(c, 11);
    b.width(14, 13);
}

void totalColumn(WorkbookBuilder& b, int row, const Look& look) {
    b.formula(cell(14, row), "=SOMA(" + cell(2, row) + ":" + cell(13, row) + ")");
    b.look(cell(14, row), look);
}

db::SpreadsheetRow dreMensal() {
    WorkbookBuilder b(registerMainControlFunctions);
    b.addPage("DRE " + std::to_string(kYear));
    heading(b, "Demonstração do Resultado do Exercício " + std::to_string(kYear),
            "Realizado consolidado da empresa, por mês (valores em R$)", "Conta", "Descrição");
    b.number("Q1", kYear);  // the year the figures read, one place to change it
    b.text("P1", "Ano:");

    const Look money{kMoney};
    const Look strong{kMoney, true, 10, 0, sheet::HAlign::General, 1};
    struct Line {
        const char* account;  // empty: a subtotal
        const char* name;
        const char* formula;  // for subtotals: a formula over the rows above, with % for the column
        bool negative;        // shown with its sign turned, as costs and expenses are
    };
    const Line lines[] = {
        {"3.1", "Receita bruta", nullptr, false},
        {"3.2", "Deduções da receita", nullptr, false},
        {"", "Receita líquida", "=%4+%5", false},
        {"4.1", "Custo dos produtos vendidos", nullptr, true},
        {"", "Lucro bruto", "=%6+%7", false},
        {"5.1", "Despesas administrativas", nullptr, true},
        {"5.2", "Despesas comerciais", nullptr, true},
        {"5.3", "Despesas financeiras", nullptr, true},
        {"", "Resultado do período", "=%8+%9+%10+%11", false},
    };
    int row = 3;
    for (const Line& line : lines) {
        const bool subtotal = *line.account == '\0';
        if (!subtotal) b.text(cell(0, row), line.account);
        b.text(cell(1, row), line.name);
        if (subtotal) b.look(cell(1, row), Look{"General", true});
        for (int m = 0; m < 13; ++m) {
            const int col = 2 + m;
            if (m == 12) {
                totalColumn(b, row, subtotal ? strong : money);
                break;
            }
            const std::string column = sheet::columnName(col);
            std::string f;
            if (subtotal) {
                f = line.formula;
                for (std::size_t at; (at = f.find('%')) != std::string::npos;) {
                    std::size_t end = at + 1;
                    while (end < f.size() && std::isdigit(static_cast<unsigned char>(f[end]))) ++end;
                    f.replace(at, end - at, column + f.substr(at + 1, end - at - 1));
                }
            } else {
                f = std::string("=") + (line.negative ? "-" : "") + "RealizadoConsolidado($A" + std::to_string(row + 1) +
                    ";" + std::to_string(m + 1) + ";$Q$1)";
            }
            b.formula(cell(col, row), f);
            b.look(cell(col, row), subtotal ? strong : money);
        }
        ++row;
    }
    b.text(cell(1, row + 1), "Margem líquida");
    for (int c = 2; c <= 14; ++c) {
        const std::string column = sheet::columnName(c);
        b.formula(cell(c, row + 1), "=SE(" + column + "6=0;0;" + column + "12/" + column + "6)");
        b.look(cell(c, row + 1), Look{"0.0%", false, 10, 0, sheet::HAlign::Right});
    }
    return b.row(kSpreadsheetDreMensal, "Demonstração do resultado mensal da empresa", std::string(kTitleDreMensal));
}

db::SpreadsheetRow resultadoCentros() {
    constexpr int kCentres[] = {101, 102, 103, 104, 105, 106, 201, 202, 203, 301, 302, 303};
    WorkbookBuilder b(registerMainControlFunctions);
    b.addPage("Centros " + std::to_string(kYear));
    heading(b, "Resultado por Centro de Custo " + std::to_string(kYear),
            "Receitas menos custos e despesas realizados, por mês (valores em R$)", "C. custo", "Conta do resultado");
    b.number("Q1", kYear);
    b.text("P1", "Ano:");
    const Look money{kMoney};
    int row = 3;
    for (int centre : kCentres) {
        b.number(cell(0, row), centre);
        // The result account of a centre: receipts less the two cost branches, read from the
        // cost centre, account and date cells the way the drill-down expects them.
        b.text(cell(1, row), "3");
        for (int m = 0; m < 12; ++m) {
            const std::string args = ";" + std::to_string(m + 1) + ";$Q$1;$A" + std::to_string(row + 1) + ")";
            b.formula(cell(2 + m, row), "=RealizadoCcusto($B" + std::to_string(row + 1) + args +
                                            "-RealizadoCcusto(\"4\"" + args + "-RealizadoCcusto(\"5\"" + args);
            b.look(cell(2 + m, row), money);
        }
        totalColumn(b, row, money);
        ++row;
    }
    b.text(cell(1, row), "Total da empresa");
    b.look(cell(1, row), Look{"General", true});
    for (int c = 2; c <= 14; ++c) {
        const std::string column = sheet::columnName(c);
        b.formula(cell(c, row), "=SOMA(" + column + "4:" + column + std::to_string(row) + ")");
        b.look(cell(c, row), Look{kMoney, true, 10, 0, sheet::HAlign::General, 1});
    }
    return b.row(kSpreadsheetResultadoCentros, "Resultado mensal de cada centro de custo",
                 std::string(kTitleResultadoCentros));
}

// Columns: cost centre, account, (the accounts' neighbour, left empty), modality, sale type,
// date, then actual and budget of the row's cost centre, account and month.
db::SpreadsheetRow receitaModalidade() {
    struct Sale {
        int costCentre;
        const char* modality;
        const char* saleType;
    };
    constexpr Sale kSales[] = {
        {103, "Varejo", "À vista"}, {202, "Atacado", "A prazo"}, {203, "Televendas", "Cartão"}, {301, "Atacado", "À vista"}};
    WorkbookBuilder b(registerMainControlFunctions);
    b.addPage("Receita " + std::to_string(kYear));
    b.text("A1", "Receita de vendas por modalidade e tipo de venda, " + std::to_string(kYear));
    b.look("A1", Look{"General", true, 14});
    b.height(0, 20);
    b.merge("A1", "H1");
    const char* headings[] = {"C. custo", "Conta", "", "Modalidade", "Tipo de venda", "Mês", "Realizado", "Orçado"};
    const Look head{"General", true, 10, 22, sheet::HAlign::Center, 1};
    for (int c = 0; c < 8; ++c) {
        b.text(cell(c, 2), headings[c]);
        b.look(cell(c, 2), head);
    }
    int row = 3;
    for (const Sale& sale : kSales)
        for (int month = 1; month <= 3; ++month, ++row) {
            const std::string r = std::to_string(row + 1);
            b.number("A" + r, sale.costCentre);
            b.text("B" + r, "3.1.01");
            b.text("D" + r, sale.modality);
            b.text("E" + r, sale.saleType);
            b.number("F" + r, *sheet::dateToSerial(kYear, month, 1));
            b.look("F" + r, Look{"mmm/yyyy", false, 10, 0, sheet::HAlign::Center});
            const std::string args = "(B" + r + ";MÊS(F" + r + ");ANO(F" + r + ");A" + r + ")";
            b.formula("G" + r, "=RealizadoCcusto" + args);
            b.formula("H" + r, "=OrcadoCcusto" + args);
            b.look("G" + r, Look{kMoney});
            b.look("H" + r, Look{kMoney});
        }
    b.width(0, 9);
    b.width(1, 9);
    b.width(2, 2);
    b.width(3, 14);
    b.width(4, 14);
    b.width(5, 10);
    b.width(6, 14);
    b.width(7, 14);
    return b.row(kSpreadsheetReceitaModalidade, "Receita de vendas por modalidade e tipo de venda",
                 std::string(kTitleReceitaModalidade));
}

}  // namespace

void addUnfilteredSpreadsheets(db::ContractDatabase& database) {
    database.begin();
    const int all[] = {kGroupAll};
    addDemoSpreadsheet(database, dreMensal(), all, {});
    addDemoSpreadsheet(database, resultadoCentros(), all, {});
    addDemoSpreadsheet(database, receitaModalidade(), all, {});
    database.commit();
}

}  // namespace pxr::demo

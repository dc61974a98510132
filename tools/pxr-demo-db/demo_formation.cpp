#include "demo_formation.h"

#include <array>
#include <functional>
#include <string>

#include "demo_data.h"
#include "demo_spreadsheets.h"
#include "workbook_builder.h"

namespace pxr::demo {

namespace {

using Look = WorkbookBuilder::Look;

constexpr int kCostCentres[] = {101, 102, 103, 104, 105, 106, 201, 202, 203, 301, 302, 303};
constexpr std::array<const char*, 4> kLines = {"Receita bruta", "Deduções da receita", "Custos", "Despesas"};
constexpr const char* kMoney = "#,##0;[Red]-#,##0";

std::string n(int row) { return std::to_string(row + 1); }

// The sales centres' tabs carry a second sheet.
bool hasDetail(int costCentre) { return costCentre == 103 || costCentre == 202 || costCentre == 301; }

// Title, the lines with their figures and the result below them. `figure` gives each
// line's value; nothing is computed, so the tab shows the same figures wherever it is read.
void formationSheet(WorkbookBuilder& b, const std::string& title, const std::function<double(int line)>& figure) {
    b.text("A1", title);
    b.look("A1", Look{"General", true, 12});
    b.merge("A1", "C1");
    b.text("A3", "Linha");
    b.text("B3", "Valor (R$)");
    const Look head{"General", true, 10, 22, sheet::HAlign::Center, 1};
    b.look("A3", head);
    b.look("B3", head);
    double result = 0;
    int row = 3;
    for (std::size_t line = 0; line < kLines.size(); ++line, ++row) {
        const double value = figure(static_cast<int>(line));
        result += line == 0 ? value : -value;
        b.text("A" + n(row), kLines[line]);
        b.number("B" + n(row), value);
        b.look("B" + n(row), Look{kMoney});
    }
    b.text("A" + n(row), "Resultado");
    b.look("A" + n(row), Look{"General", true});
    b.number("B" + n(row), result);
    b.look("B" + n(row), Look{kMoney, true, 10, 0, sheet::HAlign::General, 1});
    b.width(0, 26);
    b.width(1, 16);
}

db::Bytes formationTab(int costCentre, int year) {
    WorkbookBuilder b(registerMainControlFunctions);
    b.addPage("Centro " + std::to_string(costCentre));
    formationSheet(b, "Formação do resultado do centro " + std::to_string(costCentre) + " em " + std::to_string(year),
                   [&](int line) { return formationFigure(costCentre, year, line); });
    if (hasDetail(costCentre)) {
        b.addPage("Receita por trimestre");
        b.text("A1", "Receita bruta por trimestre, " + std::to_string(year));
        b.look("A1", Look{"General", true, 12});
        const double revenue = formationFigure(costCentre, year, 0);
        const double shares[] = {0.22, 0.24, 0.25, 0.29};
        for (int q = 0; q < 4; ++q) {
            b.text("A" + n(2 + q), std::to_string(q + 1) + "º trimestre");
            b.number("B" + n(2 + q), revenue * shares[q]);
            b.look("B" + n(2 + q), Look{kMoney});
        }
        b.width(0, 20);
        b.width(1, 16);
    }
    return b.image();
}

db::SpreadsheetRow formationMaster() {
    WorkbookBuilder b(registerMainControlFunctions);
    b.addPage("Formação");
    formationSheet(b, "Formação do resultado por centro de custo", [](int) { return 0.0; });
    b.text("A10", "Os valores de cada centro e ano estão nas abas desta planilha.");
    return b.row(kSpreadsheetFormacao, "Formação do resultado por centro de custo", std::string(kTitleFormacao));
}

}  // namespace

double formationFigure(int costCentre, int year, int line) {
    const double base = 100000.0 + costCentre * 1000.0 + (year - 2000) * 2500.0;
    constexpr double kShares[] = {1.0, 0.09, 0.46, 0.27};
    return base * kShares[line];
}

void addFormationSpreadsheet(db::ContractDatabase& database) {
    database.begin();
    const int all[] = {kGroupAll};
    addDemoSpreadsheet(database, formationMaster(), all, {});
    for (int year = kFirstYear; year <= kLastYear; ++year)
        for (int cc : kCostCentres) database.addTab({kSpreadsheetFormacao, 0, year, cc, formationTab(cc, year)});
    database.commit();
}

}  // namespace pxr::demo

#include "pxr/planilha_activex/drill_down_rules.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/format/date.h"
#include "pxr/sheet/format/number_format.h"
#include "pxr/sheet/model/locale.h"
#include "pxr/text/unicode.h"

namespace pxr::planilha_activex {

namespace {

bool insidePage(int col, int row) {
    return col >= 0 && col < sheet::kMaxColumns && row >= 0 && row < sheet::kMaxRows;
}

// The order of day, month and year in a short date format: the index of each field.
struct FieldOrder {
    int day = 0, month = 1, year = 2;
};

FieldOrder fieldOrder(std::string_view format) {
    const auto at = [&](char letter) {
        const auto p = std::find_if(format.begin(), format.end(),
                                    [&](char c) { return c == letter || c == letter - ('a' - 'A'); });
        return p - format.begin();
    };
    std::array<std::pair<std::ptrdiff_t, char>, 3> fields{{{at('d'), 'd'}, {at('m'), 'm'}, {at('y'), 'y'}}};
    std::sort(fields.begin(), fields.end());
    FieldOrder order;
    for (int i = 0; i < 3; ++i) {
        const char c = fields[static_cast<std::size_t>(i)].second;
        (c == 'd' ? order.day : c == 'm' ? order.month : order.year) = i;
    }
    return order;
}

std::optional<int> readNumber(std::string_view digits) {
    if (digits.empty() || digits.size() > 4) return std::nullopt;
    int value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

int formulaPageIndex(int visibleActivePage, std::string_view visibleCaption) {
    if (visibleActivePage != 0) return 1;
    return headingKey(visibleCaption) == "CONSOLIDADO" ? 0 : 1;
}

std::string referenceFormula(std::string_view formula) {
    const auto dash = formula.find('-');
    return std::string(dash == std::string_view::npos ? formula : formula.substr(0, dash + 1));
}

DrillDownCells readDrillDownCells(const std::vector<CellPosition>& references,
                                  const std::function<std::string(int col, int row)>& text) {
    const auto reference = [&](std::size_t i) {
        if (references.empty()) return CellPosition{};
        return references[std::min(i, references.size() - 1)];
    };
    const CellPosition first = reference(0), second = reference(1), third = reference(2);

    DrillDownCells cells;
    cells.costCentre = text(first.col, first.row);
    cells.accounts = text(second.col, second.row);
    if (std::string neighbour = text(second.col + 1, second.row); !neighbour.empty()) {
        cells.accounts = std::move(neighbour);
        if (std::string list = text(first.col + 2, first.row); !list.empty()) {
            std::replace(list.begin(), list.end(), '-', ',');
            cells.costCentre = std::move(list);
        }
    }
    cells.modality = text(second.col + 2, second.row);
    cells.saleType = text(second.col + 3, second.row);
    cells.date = text(third.col, third.row);
    return cells;
}

std::string requestCellText(sheet::Workbook& workbook, int page, int col, int row) {
    if (!insidePage(col, row)) return {};
    const sheet::Page& p = workbook.book().page(page);
    if (!p.hasFormula(col, row) && p.valueKind(col, row) == sheet::ValueKind::Number) {
        const sheet::Style& style = workbook.book().styles().at(p.styleIndex(col, row));
        if (sheet::NumberFormat(style.numberFormat).isDateTime()) {
            const sheet::Locale& locale = workbook.engine().locale();
            return sheet::formatValue(p.value(col, row), locale.shortDateFormat + " hh:mm:ss", locale).text;
        }
    }
    return workbook.cellEditText(page, col, row);
}

RequestDate readRequestDate(std::string_view text, const sheet::Locale& locale) {
    const std::string_view date = text.substr(0, text.find(' '));
    std::array<int, 3> fields{};
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = date.find(locale.dateSeparator, start);
        const auto number = readNumber(date.substr(start, end == std::string_view::npos ? end : end - start));
        if (!number || count == fields.size()) throw InvalidDateError(text);
        fields[count++] = *number;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (count != fields.size()) throw InvalidDateError(text);
    const FieldOrder order = fieldOrder(locale.shortDateFormat);
    const int day = fields[static_cast<std::size_t>(order.day)];
    const int month = fields[static_cast<std::size_t>(order.month)];
    int year = fields[static_cast<std::size_t>(order.year)];
    if (year < 100) year += year < 50 ? 2000 : 1900;  // two-digit years, as the workstation reads them
    if (month < 1 || month > 12 || day < 1 || day > sheet::daysInMonth(year, month)) throw InvalidDateError(text);
    return {month, year};
}

std::optional<std::string> postingsKind(std::string_view formula) {
    const std::string capitals = text::toUpper(formula);
    if (capitals.find("REALIZADO") != std::string::npos) return "REALIZADO";
    if (capitals.find("ORCADO") != std::string::npos) return "ORCADO";
    return std::nullopt;
}

std::string postingsRequest(std::string_view kind, const RequestDate& date, std::string_view accounts,
                            std::string_view costCentre) {
    return "FORMULA=" + std::string(kind) + "&MES=" + std::to_string(date.month) + "&ANO=" + std::to_string(date.year) +
           "&CONTAS=" + std::string(accounts) + "&CCUSTO=" + std::string(costCentre);
}

std::string formationRequest(int year, std::string_view costCentre) {
    return "FORMULA=PLANILHA&PARAMETROS=" + std::to_string(kFormationSpreadsheet) + ";" + std::to_string(year) + ";" +
           std::string(costCentre);
}

std::string revenueRequest(std::string_view costCentre, const RequestDate& date, std::string_view modality,
                           std::string_view saleType) {
    return "FORMULA=RECEITA&COD_CENTRO_CUSTO=" + std::string(costCentre) + "&MES=" + std::to_string(date.month) +
           "&ANO=" + std::to_string(date.year) + "&MODALIDADE=" + std::string(modality) +
           "&TIPO_VENDA=" + std::string(saleType);
}

}  // namespace pxr::planilha_activex

/*
 * Tests two drill-down helpers directly, without a control. readRequestDate turns a cell's text
 * into a month and year under a locale, and requestCellText gives the text that a request carries
 * for a cell.
 */
#include <gtest/gtest.h>

#include "pxr/planilha_activex/drill_down_rules.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/format/date.h"
#include "pxr/sheet/model/locale.h"

namespace pxr::planilha_activex {
namespace {

struct DateCase {
    const char* text;
    bool usLocale;
    std::optional<RequestDate> date;  // nothing: not a date
};

TEST(DrillDownRules, RequestDates) {
    // Day-first texts read under ptBR and month-first texts under enUS, and the time is optional.
    // Each of these throws InvalidDateError: a leading space, an impossible date such as
    // 29/02/2023 or month 13, dashes, a fourth part, a formula, and a month-first text under ptBR.
    const DateCase cases[] = {
        {"15/03/2024 00:00:00", false, RequestDate{3, 2024}},
        {"15/03/2024", false, RequestDate{3, 2024}},
        {"1/1/2008 12:30:00", false, RequestDate{1, 2008}},
        {"29/02/2024", false, RequestDate{2, 2024}},
        {"3/15/2024 00:00:00", true, RequestDate{3, 2024}},
        {"", false, std::nullopt},
        {"2024", false, std::nullopt},
        {" 15/03/2024", false, std::nullopt},
        {"29/02/2023", false, std::nullopt},
        {"15/13/2024", false, std::nullopt},
        {"15-03-2024", false, std::nullopt},
        {"15/03/2024/1", false, std::nullopt},
        {"=DATA(2024;3;15)", false, std::nullopt},
        {"3/15/2024", false, std::nullopt},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.text);
        const sheet::Locale locale = c.usLocale ? sheet::Locale::enUS() : sheet::Locale::ptBR();
        if (c.date)
            EXPECT_EQ(readRequestDate(c.text, locale), *c.date);
        else
            EXPECT_THROW(readRequestDate(c.text, locale), InvalidDateError);
    }
}

// A cell's text as a request carries it: a date with its time, a formula as written, other
// cells as typed; outside the page, nothing.
TEST(DrillDownRules, RequestCellTexts) {
    sheet::Engine engine;
    sheet::Workbook wb(engine);
    wb.book().addPage("Plan1");
    wb.book().setAutoRecalc(false);
    sheet::Style date;
    date.numberFormat = "dd/mm/yyyy";
    // A1 holds a date serial with a date format, so its text gains a 00:00:00 time. B1 gets the
    // same format but its text stays the formula as written.
    wb.setCellValue(0, 0, 0, sheet::Value(*sheet::dateToSerial(2024, 3, 15)));
    wb.book().page(0).setStyle(0, 0, wb.book().styles().intern(date));
    wb.setCellText(0, 1, 0, "=DATA(2024;3;15)");
    wb.book().page(0).setStyle(1, 0, wb.book().styles().intern(date));
    wb.setCellValue(0, 2, 0, sheet::Value(1234.5));
    wb.setCellValue(0, 3, 0, sheet::Value("3.1.01"));
    const struct {
        int col, row;
        const char* text;
    } cases[] = {{0, 0, "15/03/2024 00:00:00"}, {1, 0, "=DATA(2024;3;15)"}, {2, 0, "1234,5"}, {3, 0, "3.1.01"},
                 {4, 0, ""},  {-1, 0, ""}, {0, sheet::kMaxRows, ""}};
    for (const auto& c : cases) EXPECT_EQ(requestCellText(wb, 0, c.col, c.row), c.text) << c.col << "," << c.row;
}

}  // namespace
}  // namespace pxr::planilha_activex

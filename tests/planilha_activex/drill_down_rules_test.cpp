#include <gtest/gtest.h>

#include "pxr/planilha_activex/drill_down_rules.h"
#include "pxr/sheet/model/locale.h"

namespace pxr::planilha_activex {
namespace {

struct DateCase {
    const char* text;
    bool usLocale;
    std::optional<RequestDate> date;  // nothing: not a date
};

TEST(DrillDownRules, RequestDates) {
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

}  // namespace
}  // namespace pxr::planilha_activex

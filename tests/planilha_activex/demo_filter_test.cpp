// Filtering the demo database's "Resultado Gerencial" in each mode, as a new user would, with
// pictures of the panel, a load in progress and each result.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include "demo_data.h"
#include "demo_filter_tabs.h"
#include "demo_spreadsheets.h"
#include "fixture.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/spreadsheet_book.h"
#include "scratch_folder.h"

namespace pxr::planilha_activex::test {
namespace {

using Strings = std::vector<std::string>;

// The folder and the path are statics, built on the first call. Every case of EachMode therefore
// logs on to one database, which holds the base data, the demo spreadsheets and the filter tabs
// only.
std::string demoLogon() {
    static const pxr::test::ScratchFolder dir("pxr-demo-filter-test");
    static const std::filesystem::path path = [] {
        const auto p = dir / "demo.db";
        demo::DemoOptions options;
        options.hashCost = db::HashCost::Fast;
        db::ContractDatabase database = demo::buildDemoDatabase(p, options);
        demo::addDemoSpreadsheets(database);
        demo::addFilterTabs(database, p, false);
        return p;
    }();
    return logonFor(path, "demo", "demo");
}

// month sets the control's date. firstCaptions are prefixes of the first pages' captions. pages is
// the expected page count. warned means exactly one warning naming 00303 is expected.
struct DemoCase {
    const char* id;
    std::int64_t spreadsheet;
    int month;
    std::vector<int> chosen;  // empty: all
    Strings firstCaptions;
    std::size_t pages;
    bool warned;
};

TEST(DemoFilter, EachMode) {
    const DemoCase cases[] = {
        {"one cost centre", demo::kSpreadsheetResultado, 3, {103}, {"Sheet1"}, 1, false},
        {"all cost centres", demo::kSpreadsheetResultado, 3, {}, {"Sheet1", "00101 - "}, 13, false},
        {"master and three", demo::kSpreadsheetResultado, 3, {101, 103, 301}, {"Resultado", "00101 - "}, 4, false},
        {"no master, three", demo::kSpreadsheetSemMestre, 3, {101, 103, 301}, {"Sheet1", "Sheet2", "Sheet3"}, 3, false},
        {"a month without its tab", demo::kSpreadsheetResultado, 12, {}, {"Sheet1", "00101 - "}, 12, true},
    };
    // Counts the cases. The panel is pictured only before the first case, and the result pictures
    // are numbered from 1.
    int shot = 0;
    for (const DemoCase& c : cases) {
        SCOPED_TRACE(c.id);
        // Builds a new control for each case, dated the first of the case's month. The lambda
        // refers to c, which lives for this iteration.
        ControlUnderTest t([&] { return QDate(2008, c.month, 1); });
        t.form().resize(1000, 640);
        ASSERT_EQ(t.connect(demoLogon()), com::S_OK);
        ASSERT_EQ(t.open(static_cast<std::int32_t>(c.spreadsheet)), com::S_OK);
        if (shot++ == 0) saveScreenshot(t.form(), "demo-filter-panel");
        ui::CheckComboBox& list = *t.form().cxCheckComboBoxCCusto;
        for (int i = 0; i < list.count(); ++i) {
            const int code = list.shortDescription(i).toInt();
            // An empty chosen list checks every entry. Otherwise only the listed codes are
            // checked.
            const bool on = c.chosen.empty() || std::find(c.chosen.begin(), c.chosen.end(), code) != c.chosen.end();
            list.setState(i, on ? ui::CheckComboBox::State::Checked : ui::CheckComboBox::State::Unchecked);
        }
        QSignalSpy finished(&t.form(), &TPXR_Planilha::tabLoadFinished);
        bool pictured = false;
        // Takes one picture when the first tab has loaded, only in the all-centres cases, so that
        // a load still in progress is shown.
        QObject::connect(&t.form(), &TPXR_Planilha::tabLoaded, &t.form(), [&](int done, int) {
            if (done == 1 && !pictured && c.chosen.empty()) {
                pictured = true;
                saveScreenshot(t.form(), "demo-filter-loading");
            }
        });
        t.form().actFiltrar->trigger();
        // Waits up to 60 s both for the finished signal and for the options button to show.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty() && t.form().ToolButtonOpcoesAction->isVisible(); }, 60000));
        saveScreenshot(t.form(), std::string("demo-filter-") + std::to_string(shot));

        const sheet::Book& book = t.form().cxSpreadSheetBook->book();
        ASSERT_EQ(static_cast<std::size_t>(book.pageCount()), c.pages);
        // rfind(prefix, 0) returns 0 only when the caption starts with the prefix; for example,
        // "00101 - " matches any caption beginning with it.
        for (std::size_t i = 0; i < c.firstCaptions.size(); ++i)
            EXPECT_EQ(book.page(static_cast<int>(i)).caption().rfind(c.firstCaptions[i], 0), 0u) << book.page(static_cast<int>(i)).caption();
        // The December case gives 12 pages where March gives 13, together with one warning that
        // names centre 00303.
        EXPECT_EQ(t.dialogs.warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_TRUE(t.dialogs.warnings.front().contains(QStringLiteral("00303")));
        }
    }
}

}  // namespace
}  // namespace pxr::planilha_activex::test

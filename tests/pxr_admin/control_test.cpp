// What pxr-admin stores, seen through the main control: an exported and re-imported
// spreadsheet, and the tabs "Filtrar!" loads after tabs build.
#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "fixture.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/planilha_activex/planilha_functions.h"
#include "pxr/sheet/formula/formula_text.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/dialogs.h"
#include "pxr/ui/spreadsheet_book.h"
#include "store.h"

namespace pxr::admin::test {

namespace {

using nlohmann::json;
using planilha_activex::TPXR_Planilha;

// Records every warning and message in its vectors instead of showing it, and answers each
// save-file request with no name, so the form never waits on a person; tests read `messages`
// afterwards to check that nothing was reported.
class QuietDialogs final : public ui::Dialogs {
public:
    void showWarning(const QString& text) override { warnings.push_back(text.toStdString()); }
    void showMessage(const QString& text) override { messages.push_back(text.toStdString()); }
    std::optional<QString> saveFileName(const ui::SaveFileRequest&) override { return std::nullopt; }
    std::vector<std::string> warnings;
    std::vector<std::string> messages;
};

// Every cell of every page as "caption!A1=displayed text", column by column.
std::vector<std::string> shownCells(sheet::Workbook& workbook) {
    std::vector<std::string> out;
    for (int p = 0; p < workbook.book().pageCount(); ++p) {
        const sheet::Page& page = workbook.book().page(p);
        // Columns run up to the page's last used column and rows up to that column's own last used
        // row, with empty cells skipped, so two workbooks give equal lists only when the same
        // non-empty cells show the same text on pages in the same order.
        for (int c = 0; c <= page.lastUsedColumn(); ++c)
            for (int r = 0; r <= page.lastUsedRow(c); ++r)
                if (!page.isEmpty(c, r))
                    out.push_back(page.caption() + "!" + sheet::cellName(c, r) + "=" + workbook.cellDisplayText(p, c, r));
    }
    return out;
}

// The main control of the test program, connected to a database, its clock at a month.
struct Control {
    // The clock lambda always returns the first day of the given month, so the form works on the
    // same period that the tool exported or built; `setDialogs` comes before the connection
    // string, so anything the form reports while connecting lands in `QuietDialogs`.
    Control(const std::filesystem::path& database, int year, int month)
        : form(deliverable, nullptr, [=] { return QDate(year, month, 1); }),
          finished(&form, &TPXR_Planilha::tabLoadFinished) {
        form.setDialogs(&dialogs);
        form.put_p_string_conexao(QString::fromStdString(logonFor(database)));
    }
    sheet::Workbook& workbook() { return form.cxSpreadSheetBook->workbook(); }
    // Checks exactly the cost centres with these codes (all with an empty list) and runs
    // "Filtrar!", waiting for the tabs to load.
    void filtrar(const std::vector<std::string>& codes) {
        ui::CheckComboBox& list = *form.cxCheckComboBoxCCusto;
        for (int i = 0; i < list.count(); ++i) {
            // An empty `codes` checks every entry; otherwise only entries whose short description
            // equals one of the codes are checked, e.g. {"101"} leaves a single entry checked and
            // unchecks all the others.
            const bool on = codes.empty() || std::find(codes.begin(), codes.end(),
                                                       list.shortDescription(i).toStdString()) != codes.end();
            list.setState(i, on ? ui::CheckComboBox::State::Checked : ui::CheckComboBox::State::Unchecked);
        }
        // The count is taken before the trigger, so a `tabLoadFinished` left over from an earlier
        // load cannot satisfy the wait below.
        const qsizetype before = finished.count();
        form.actFiltrar->trigger();
        // Waits up to 30 seconds for a new finish signal and for loading to have stopped; a failed
        // ASSERT here returns only from `filtrar`, and the test goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() > before && !form.isLoadingTabs(); }, 30000));
    }
    std::vector<std::string> captions() {
        std::vector<std::string> out;
        for (int i = 0; i < workbook().book().pageCount(); ++i) out.push_back(workbook().book().page(i).caption());
        return out;
    }

    // Members are built in declaration order, and the constructor depends on it: `form` takes
    // `deliverable` and the spy takes `form`, so moving these lines would hand an unbuilt object
    // to a constructor.
    planilha_activex::PlanilhaDeliverable deliverable;
    QuietDialogs dialogs;
    TPXR_Planilha form;
    QSignalSpy finished;
};

// A stored tab as the cells it shows.
std::vector<std::string> tabCells(const std::filesystem::path& database, int month, int year, int costCentre) {
    // Opens a session of its own rather than a control, so the stored bytes are read straight from
    // the database.
    auto session = db::Session::create();
    session->connect(logonFor(database));
    SpreadsheetStore store(session);
    // The spreadsheet identifier is fixed at 101 whatever the caller passes, and month comes
    // before year here, unlike in `Control`.
    const auto image = store.tab(101, month, year, costCentre);
    if (!image) return {};
    sheet::Engine engine;
    planilha::PlanilhaContext context;
    // The custom functions are registered on the engine before `readXls`, so the file's formulas
    // are read with them known.
    planilha::registerPlanilhaFunctions(engine, context);
    sheet::Workbook workbook(engine);
    sheet::readXls(workbook.book(), engine, *image);
    return shownCells(workbook);
}

}  // namespace

TEST(AdminRoundTrip, AnExportedSpreadsheetImportedUnderANewIdentifierShowsTheSameFigures) {
    const auto database = databaseCopy("round-trip");
    const auto file = scratch() / "round-trip.xls";
    // The export is for March 2008, and both controls below are clocked to that month, so the
    // original and the copy show the same period.
    admin(database, {"export", "103", file.string(), "--month", "3", "--year", "2008"});
    const json imported = admin(database, {"import", file.string(), "--title", "DRE Mensal (cópia)"});
    const int copy = imported["id"].get<int>();
    EXPECT_GT(copy, 103);

    Control original(database, 2008, 3);
    original.form.put_p_planilha_id(103);
    const std::vector<std::string> figures = shownCells(original.workbook());
    Control copied(database, 2008, 3);
    copied.form.put_p_planilha_id(copy);
    EXPECT_EQ(shownCells(copied.workbook()), figures);
    // Guards against the comparison above passing because both sides are empty or nearly so.
    EXPECT_GT(figures.size(), 100u);
    EXPECT_TRUE(copied.dialogs.messages.empty());

    // The custom formulas stand in the same cells, and a filtered spreadsheet keeps the
    // filters its formulas call.
    EXPECT_EQ(admin(database, {"show", std::to_string(copy)})["custom_formulas"],
              admin(database, {"show", "103"})["custom_formulas"]);
    const auto filtered = scratch() / "round-trip-filtered.xls";
    admin(database, {"export", "101", filtered.string(), "--month", "3", "--year", "2008"});
    const int filteredCopy =
        admin(database, {"import", filtered.string(), "--title", "Resultado (cópia)", "--group", "1"})["id"].get<int>();
    const json shownCopy = admin(database, {"show", std::to_string(filteredCopy)});
    const json shown101 = admin(database, {"show", "101"});
    // Streaming `key` into the expectation names the field that differs when a check fails.
    for (const char* key : {"filters", "groups", "columns", "custom_formulas"}) EXPECT_EQ(shownCopy[key], shown101[key]) << key;
}

// The tabs of March 2008 removed, "Filtrar!" finds none; built again by the tool, it shows
// them, holding the figures the demo's own tabs held.
TEST(AdminTabsBuild, FiltrarShowsTheTabsBuiltWithTheFiguresOfTheDemosOwnTabs) {
    const auto database = databaseCopy("tabs-build");
    // The tab is captured before its rows are deleted, so the tab the tool rebuilds can be
    // compared with the one the demo stored.
    const std::vector<std::string> demoTab = tabCells(database, 3, 2008, 101);
    ASSERT_FALSE(demoTab.empty());
    execute(database, "delete from v$planilha_abas where planilha_id = 101 and mes = 3 and ano = 2008");
    {
        Control control(database, 2008, 3);
        control.form.put_p_planilha_id(101);
        control.filtrar({"101"});
        EXPECT_EQ(control.workbook().book().pageCount(), 0);
    }

    const json built = admin(database, {"tabs", "build", "101", "--month", "3", "--year", "2008"});
    EXPECT_EQ(built["tabs"], 13);
    EXPECT_EQ(tabCells(database, 3, 2008, 101), demoTab);

    Control control(database, 2008, 3);
    control.form.put_p_planilha_id(101);
    // Filtering on cost centre 101 alone yields a single page, captioned "Sheet1".
    control.filtrar({"101"});
    ASSERT_EQ(control.captions(), std::vector<std::string>{"Sheet1"});
    EXPECT_EQ(control.workbook().cellDisplayText(0, 1, 3), "101");  // B4, the cost centre filter, frozen

    // With no codes every entry is checked, and 13 pages load: "Sheet1" first, then pages whose
    // captions begin with the zero-padded code "00101 - ".
    control.filtrar({});
    const std::vector<std::string> captions = control.captions();
    ASSERT_EQ(captions.size(), 13u);
    EXPECT_EQ(captions[0], "Sheet1");
    EXPECT_EQ(captions[1].substr(0, 8), "00101 - ");
}

TEST(AdminTabsBuild, NamedCostCentresAndTheConsolidatedTabOnly) {
    const auto database = databaseCopy("tabs-named");
    const json built =
        admin(database, {"tabs", "build", "101", "--month", "1", "--year", "2009", "--cost-centre", "102",
                         "--cost-centre", "101"});
    // Three tabs are built for two named cost centres: the query below shows codes 0, 101 and 102.
    // `cost_centres` comes back ascending even though 102 was named first.
    EXPECT_EQ(built["tabs"], 3);
    EXPECT_EQ(built["cost_centres"], json({101, 102}));
    EXPECT_EQ(queryText(database, "select group_concat(cod_centro_custo) v from (select cod_centro_custo from "
                                  "v$planilha_abas where planilha_id = 101 and ano = 2009 order by 1)"),
              "0,101,102");
    // Built again, each tab is replaced, not added.
    admin(database, {"tabs", "build", "101", "--month", "1", "--year", "2009", "--cost-centre", "101"});
    // Still 3 after building 101 again, so a rebuild replaces the stored row for that cost centre
    // rather than adding a new one.
    EXPECT_EQ(queryText(database, "select count(*) v from v$planilha_abas where planilha_id = 101 and ano = 2009"), "3");
}

}  // namespace pxr::admin::test

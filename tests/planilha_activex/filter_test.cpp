// "Filtrar!" as a person runs it on a test database: the filter state and what the database
// recorded, how the workbook is built for each choice, the column choice, the master, the
// failures, and loads overlapping with new commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <thread>

#include "filter_fixture.h"
#include "pxr/ui/check_combo_box.h"
#include "pxr/ui/spreadsheet_book.h"
#include "pxr/ui/sync.h"

namespace pxr::planilha_activex::test {
namespace {

using State = ui::CheckComboBox::State;
using Strings = std::vector<std::string>;

// --- the filter state -----------------------------------------------------------------------

struct FilterStateCase {
    const char* id;
    bool monthShown, yearShown;
    std::initializer_list<const char*> chosen;
    const char *month, *year, *codes;
    int count;
    bool warned;
    const char *recordedMonth, *recordedYear, *recordedCodes;
};

TEST(Filtrar, FilterStateAndRecordedValues) {
    const FilterStateCase cases[] = {
        // The tabs are stored for March: with the month hidden the tab for month 0 is reported missing.
        {"month hidden", false, true, {"10"}, "0", "2008", "10", 1, false, "", "2008", "10"},
        {"year hidden", true, false, {"10"}, "3", "", "10", 1, false, "3", "", "10"},
        {"10 and 30 of 10, 20, 30", true, true, {"10", "30"}, "3", "2008", "10,30", 2, false, "3", "2008", "10,30"},
        {"none checked", true, true, {}, "3", "2008", "", 0, true, "3", "2008", ""},
    };
    for (const FilterStateCase& c : cases) {
        SCOPED_TRACE(c.id);
        FilterControl t(kMasterNo);
        t.form().cxGroupBoxMes->setVisible(c.monthShown);
        t.form().cxGroupBoxAno->setVisible(c.yearShown);
        t.choose(c.chosen);
        t.filtrar();
        const planilha::PlanilhaContext& ctx = t.deliverable.context;
        EXPECT_EQ(ctx.FilterMonth, c.month);
        EXPECT_EQ(ctx.FilterYear, c.year);
        EXPECT_EQ(ctx.FilterCostCentres, c.codes);
        EXPECT_EQ(ctx.FilterCostCentreCount, c.count);
        const auto& warnings = t.dialogs.warnings;
        EXPECT_EQ(std::count(warnings.begin(), warnings.end(), QStringLiteral("Ao menos um Centro de Custo deve ser selecionado.")),
                  c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(t.finished.count(), 0);
        }
        EXPECT_EQ(t.recordedFilter("=FILTROMES()"), c.recordedMonth);
        EXPECT_EQ(t.recordedFilter("=FILTROANO()"), c.recordedYear);
        EXPECT_EQ(t.recordedFilter("=FILTROCCUSTO()"), c.recordedCodes);
        EXPECT_TRUE(t.form().actVisualizarLancamentos->isVisible());
        EXPECT_TRUE(t.form().actAbrirPlanilha->isVisible());
        EXPECT_TRUE(t.form().actAberturaReceita->isVisible());
    }
}

TEST(Filtrar, TakesTheYearTypedButNotConfirmed) {
    FilterControl t(kOne);
    t.form().cxSpinEditAno->setFocus();
    t.form().cxSpinEditAno->selectAll();
    QTest::keyClicks(t.form().cxSpinEditAno, "2007");
    t.filtrar();
    EXPECT_EQ(t.deliverable.context.FilterYear, "2007");
    EXPECT_EQ(t.recordedFilter("=FILTROANO()"), "2007");
}

// --- how the workbook is built ----------------------------------------------------------------

struct ConsolidationCase {
    const char* id;
    std::int32_t spreadsheet;
    std::initializer_list<const char*> chosen;
    Strings captions;
    // A1 of each page after the master's (the tab's own text), and C1 recalculated.
    Strings firstCells;
    int firstTabPage;
};

TEST(Filtrar, ConsolidationRule) {
    const ConsolidationCase cases[] = {
        {"N = 1 with Q = 1", kOne, {"10"}, {"Sheet1"}, {"Aba 10"}, 0},
        {"N = Q", kTwo, {"10", "20"}, {"Sheet1", "00010 - A", "00020 - B"}, {"Aba 0", "Aba 10", "Aba 20"}, 0},
        {"N < Q, marker 1", kMasterYes, {"10", "30", "50"},
         {"Mestre", "Notas", "00010 - A", "00030 - C", "00050 - E"}, {"Aba 10", "Aba 30", "Aba 50"}, 2},
        {"N < Q, marker 0", kMasterNo, {"10", "30", "50"}, {"Sheet1", "Sheet2", "Sheet3"}, {"Aba 10", "Aba 30", "Aba 50"}, 0},
        {"N < Q, marker text", kMasterText, {"10", "30", "50"},
         {"Mestre", "Notas", "00010 - A", "00030 - C", "00050 - E"}, {"Aba 10", "Aba 30", "Aba 50"}, 2},
        {"N = 1 of five", kMasterYes, {"40"}, {"Sheet1"}, {"Aba 40"}, 0},
    };
    for (const ConsolidationCase& c : cases) {
        SCOPED_TRACE(c.id);
        FilterControl t(c.spreadsheet);
        t.choose(c.chosen);
        t.filtrar();
        ASSERT_EQ(t.captions(), c.captions);
        for (std::size_t i = 0; i < c.firstCells.size(); ++i) {
            const int page = c.firstTabPage + static_cast<int>(i);
            EXPECT_EQ(t.text(page, 0, 0), c.firstCells[i]);
            const std::string code = c.firstCells[i].substr(4);
            EXPECT_EQ(t.text(page, 2, 0), std::to_string(2 * std::stoi(code)));
        }
        EXPECT_EQ(t.form().cxSpreadSheetBook->activePage(), 0);
        EXPECT_FALSE(t.form().cxSpreadSheetBook->isHidden());
        EXPECT_TRUE(t.dialogs.warnings.empty());
        for (QAction* a : {t.form().actExportar, t.form().ToolButtonOpcoesAction}) EXPECT_TRUE(a->isVisible());
        EXPECT_TRUE(t.form().actExportar->isEnabled());
        EXPECT_TRUE(t.form().progressBarAbas->isHidden());
    }
}

TEST(Filtrar, MoreChosenThanTheGroupsHoldLoadsNothing) {
    FilterControl t(kMasterNo);
    t.filtrar();  // all five: the count stays 5
    ASSERT_EQ(t.captions().size(), 6u);
    t.open(kTwo);
    t.form().cxGroupBoxCcusto->hide();
    const qsizetype before = t.finished.count();
    t.filtrar();
    EXPECT_EQ(t.finished.count(), before);
    EXPECT_EQ(t.captions().size(), 6u);
}

// --- the master -------------------------------------------------------------------------------

struct MasterCase {
    const char* id;
    bool columnGroupShown;
    std::vector<std::pair<const char*, State>> columns;
    bool receitaHidden, custosHidden;
    const char* b2EditText;
};

TEST(Filtrar, MasterColumnsAndChosenCodes) {
    const MasterCase cases[] = {
        {"Receita unchecked", true, {{"Receita", State::Unchecked}, {"Custos", State::Checked}}, true, false, "10,30"},
        {"Receita checked", true, {{"Receita", State::Checked}, {"Custos", State::Unchecked}}, false, true, "10,30"},
        {"column flag clear", false, {{"Receita", State::Unchecked}, {"Custos", State::Unchecked}}, false, false,
         "=FiltroCCusto()"},
    };
    for (const MasterCase& c : cases) {
        SCOPED_TRACE(c.id);
        FilterControl t(kMasterYes);
        t.form().cxGroupBoxColunas->setVisible(c.columnGroupShown);
        ui::CheckComboBox& list = *t.form().cxCheckComboBoxColunas;
        list.clear();
        for (const auto& [name, state] : c.columns) list.addItem(QString::fromUtf8(name), QString::fromUtf8(name), state);
        t.choose({"10", "30"});
        t.filtrar();
        sheet::Workbook& wb = t.form().cxSpreadSheetBook->workbook();
        EXPECT_EQ(wb.book().page(0).isColumnHidden(2), c.receitaHidden);
        EXPECT_EQ(wb.book().page(0).isColumnHidden(3), c.custosHidden);
        EXPECT_EQ(wb.cellEditText(0, 1, 1), c.b2EditText);
        if (c.columnGroupShown) {
            EXPECT_TRUE(wb.cellValue(0, 1, 1).isText());
        }
        EXPECT_FALSE(wb.book().autoRecalc());
    }
}

// --- the column choice on the tabs ---------------------------------------------------------------

struct ColumnChoiceCase {
    const char* id;
    bool columnGroupShown;
    std::vector<std::pair<const char*, State>> columns;
    bool receitaHidden;
};

TEST(Filtrar, ColumnChoiceOnTabs) {
    const ColumnChoiceCase cases[] = {
        {"unchecked, other case, blanks", true, {{"  rEcEiTa ", State::Unchecked}}, true},
        {"checked", true, {{"Receita", State::Checked}}, false},
        {"flag clear", false, {{"Receita", State::Unchecked}}, false},
        {"two entries, the last checked", true, {{"Receita", State::Unchecked}, {"RECEITA", State::Checked}}, false},
        {"two entries, the last unchecked", true, {{"Receita", State::Checked}, {"RECEITA", State::Unchecked}}, true},
        {"no matching entry", true, {{"Lucro", State::Unchecked}}, false},
    };
    for (const ColumnChoiceCase& c : cases) {
        SCOPED_TRACE(c.id);
        FilterControl t(kTwo);
        t.form().cxGroupBoxColunas->setVisible(c.columnGroupShown);
        ui::CheckComboBox& list = *t.form().cxCheckComboBoxColunas;
        list.clear();
        for (const auto& [name, state] : c.columns) list.addItem(QString::fromUtf8(name), QString::fromUtf8(name), state);
        t.filtrar();
        const sheet::Book& book = t.form().cxSpreadSheetBook->book();
        ASSERT_EQ(book.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(book.page(p).isColumnHidden(1), c.receitaHidden) << p;
            EXPECT_FALSE(book.page(p).isColumnHidden(2)) << p;
            EXPECT_FALSE(book.page(p).isRowHidden(1)) << p;
        }
    }
}

TEST(Filtrar, MarcarDesmarcarTodosLeavesGrayedEntries) {
    FilterControl t(kMasterNo);
    ui::CheckComboBox& list = *t.form().cxCheckComboBoxCCusto;
    list.setState(1, State::Unchecked);
    list.setState(2, State::Grayed);
    const auto states = [&] {
        std::vector<State> s;
        for (int i = 0; i < list.count(); ++i) s.push_back(list.state(i));
        return s;
    };
    t.form().cxCheckBoxMarcarTodos->click();  // off
    EXPECT_EQ(states(), (std::vector<State>{State::Unchecked, State::Unchecked, State::Grayed, State::Unchecked, State::Unchecked}));
    t.form().cxCheckBoxMarcarTodos->click();  // on
    EXPECT_EQ(states(), (std::vector<State>{State::Checked, State::Checked, State::Grayed, State::Checked, State::Checked}));
    EXPECT_FALSE(t.form().isLoadingTabs());
    EXPECT_EQ(t.finished.count(), 0);
}

// --- failures ------------------------------------------------------------------------------------

TEST(Filtrar, CorruptMasterReportsAndLoadsNothing) {
    FilterControl t(kCorruptMaster);
    t.choose({"10", "30", "50"});
    t.filtrar();
    ASSERT_EQ(t.dialogs.messages.size(), 2u);
    EXPECT_EQ(t.dialogs.messages[0], QStringLiteral("Erro ao abrir."));
    EXPECT_FALSE(t.dialogs.messages[1].isEmpty());
    EXPECT_TRUE(t.form().cxSpreadSheetBook->isHidden());
    EXPECT_FALSE(t.form().isLoadingTabs());
    EXPECT_EQ(t.finished.count(), 0);
    EXPECT_TRUE(t.form().actVisualizarLancamentos->isVisible());
    EXPECT_FALSE(t.form().cxSpreadSheetBook->book().isUpdating());
}

struct SkippedTabCase {
    const char* id;
    std::int32_t spreadsheet;
    std::initializer_list<const char*> chosen;
    Strings captions;
    const char* reasonPart;
};

TEST(Filtrar, TabsThatCannotLoadAreSkippedAndReported) {
    const SkippedTabCase cases[] = {
        {"second of three missing", kMissing, {"10", "20", "30"}, {"Sheet1", "Sheet2"}, "não há aba"},
        {"second of three corrupt", kCorrupt, {"10", "20", "30"}, {"Sheet1", "Sheet2"}, ""},
        {"all, one missing", kMissing, {"10", "20", "30", "40", "50"},
         {"Sheet1", "00010 - A", "00030 - C", "00040 - D", "00050 - E"}, "não há aba"},
    };
    for (const SkippedTabCase& c : cases) {
        SCOPED_TRACE(c.id);
        FilterControl t(c.spreadsheet);
        t.choose(c.chosen);
        t.filtrar();
        EXPECT_EQ(t.captions(), c.captions);
        ASSERT_EQ(t.dialogs.warnings.size(), 1u);
        const QString warning = t.dialogs.warnings.front();
        EXPECT_TRUE(warning.contains(QStringLiteral("00020 - B: "))) << warning.toStdString();
        EXPECT_TRUE(warning.contains(QString::fromUtf8(c.reasonPart))) << warning.toStdString();
        EXPECT_FALSE(warning.contains(QStringLiteral("00010"))) << warning.toStdString();
        ASSERT_FALSE(t.finished.isEmpty());
        EXPECT_FALSE(t.finished.last().at(0).toBool());
        EXPECT_TRUE(t.form().ToolButtonOpcoesAction->isVisible());
    }
}

TEST(Filtrar, DatabaseErrorMidLoadEndsTheLoadAndReportsTheRest) {
    const auto database = filterDatabaseCopy("database-error");
    FilterControl t(kMasterNo, logonFor(database, "demo", "demo"));
    QObject::connect(&t.form(), &TPXR_Planilha::tabLoaded, &t.form(), [&](int done, int) {
        if (done == 1) pxr::test::runAsOwner(database, "drop table v$planilha_abas;");
    });
    t.choose({"10", "20", "30"});
    t.filtrar();
    EXPECT_EQ(t.captions(), (Strings{"Sheet1"}));
    EXPECT_EQ(t.text(0, 0, 0), "Aba 10");
    ASSERT_EQ(t.dialogs.warnings.size(), 1u);
    const QString warning = t.dialogs.warnings.front();
    EXPECT_TRUE(warning.contains(QStringLiteral("00020 - B: ")) && warning.contains(QStringLiteral("00030 - C: ")))
        << warning.toStdString();
    EXPECT_FALSE(t.finished.last().at(0).toBool());
    EXPECT_TRUE(t.form().ToolButtonOpcoesAction->isVisible());
    EXPECT_TRUE(t.form().actExportar->isEnabled());
}

TEST(Filtrar, HostileNamesAreCaptionsAndNothingElse) {
    FilterControl t(kHostile);
    t.filtrar();
    EXPECT_EQ(t.captions(), (Strings{"Sheet1", "00070 - O'Brien\"; drop table planilha; --", "00080 - select * from x; delete"}));
    EXPECT_EQ(t.text(1, 0, 0), "Aba 70");
    EXPECT_TRUE(t.dialogs.warnings.empty());
}

// --- loads meeting new commands --------------------------------------------------------------------

TEST(Filtrar, SecondFiltrarAfterTheFirstTabLeavesOnlyItsPages) {
    FilterControl t(kTwo);
    bool again = false;
    QObject::connect(&t.form(), &TPXR_Planilha::tabLoaded, &t.form(), [&](int done, int) {
        if (done != 1 || again) return;
        again = true;
        t.choose({"20"});
        t.form().actFiltrar->trigger();
    });
    t.filtrarNoWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return t.finished.count() == 2 && !t.form().isLoadingTabs(); }, 20000));
    EXPECT_FALSE(t.finished.at(0).at(0).toBool());
    EXPECT_TRUE(t.finished.at(1).at(0).toBool());
    EXPECT_EQ(t.captions(), (Strings{"Sheet1"}));
    EXPECT_EQ(t.text(0, 0, 0), "Aba 20");
}

TEST(Filtrar, NewSpreadsheetOrConnectionMidLoadStopsTheLoad) {
    const struct {
        const char* id;
        std::function<void(FilterControl&)> act;
    } cases[] = {
        {"p_planilha_id", [](FilterControl& t) { t.open(kOne); }},
        {"p_string_conexao", [](FilterControl& t) { t.connect(filterLogon()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        FilterControl t(kMasterNo);
        int pagesAtChange = -1;
        QObject::connect(&t.form(), &TPXR_Planilha::tabLoaded, &t.form(), [&](int done, int) {
            if (done != 1 || pagesAtChange >= 0) return;
            QTimer::singleShot(0, &t.form(), [&] {
                pagesAtChange = t.form().cxSpreadSheetBook->book().pageCount();
                c.act(t);
            });
        });
        t.choose({"10", "20", "30"});
        t.filtrarNoWait();
        ASSERT_TRUE(QTest::qWaitFor([&] { return t.finished.count() == 1; }, 20000));
        EXPECT_FALSE(t.finished.at(0).at(0).toBool());
        EXPECT_EQ(t.form().cxSpreadSheetBook->book().pageCount(), pagesAtChange);
        EXPECT_FALSE(t.form().ToolButtonOpcoesAction->isVisible());
        EXPECT_TRUE(t.dialogs.warnings.empty());
    }
}

// Proves that a worker's synchronised call is still served.
bool wakeUpServed() {
    std::atomic<bool> ran{false};
    std::thread worker([&] { ui::Synchronize([&] { ran = true; }); });
    const bool served = QTest::qWaitFor([&] { return ran.load(); }, 20000);
    worker.join();
    return served;
}

TEST(Filtrar, ControlDestroyedMidLoad) {
    auto t = std::make_unique<FilterControl>(kMasterNo);
    bool destroyed = false;
    QObject::connect(&t->form(), &TPXR_Planilha::tabLoaded, &t->form(), [&](int done, int) {
        if (done != 1) return;
        QTimer::singleShot(0, [&] {
            t.reset();
            destroyed = true;
        });
    });
    t->choose({"10", "20", "30"});
    t->filtrarNoWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return destroyed; }, 20000));
    EXPECT_TRUE(wakeUpServed());
}

TEST(Filtrar, TwoControlsLoadTheirOwnTabs) {
    FilterControl a(kTwo);
    FilterControl b(kMasterNo);
    b.choose({"40"});
    a.filtrarNoWait();
    b.filtrarNoWait();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a.finished.isEmpty() && !b.finished.isEmpty(); }, 20000));
    EXPECT_EQ(a.captions(), (Strings{"Sheet1", "00010 - A", "00020 - B"}));
    EXPECT_EQ(b.captions(), (Strings{"Sheet1"}));
    EXPECT_EQ(b.text(0, 0, 0), "Aba 40");
    EXPECT_TRUE(wakeUpServed());
}

// Run under AddressSanitizer, its leak check at exit covers these thousand tabs.
TEST(Filtrar, RepeatedLoadsOfAThousandTabs) {
    FilterControl t(kMasterNo);
    int tabs = 0;
    QObject::connect(&t.form(), &TPXR_Planilha::tabLoaded, &t.form(), [&](int, int) { ++tabs; });
    while (tabs < 1000) {
        t.filtrarNoWait();
        ASSERT_TRUE(t.waitForLoad());
    }
    EXPECT_EQ(t.captions().size(), 6u);
    EXPECT_TRUE(t.dialogs.warnings.empty());
}

TEST(Filtrar, ProgressWhileLoadingAndScreenshots) {
    FilterControl t(kMasterYes);
    t.form().resize(900, 600);
    saveScreenshot(t.form(), "filtrar-panel");
    bool seen = false;
    QObject::connect(&t.form(), &TPXR_Planilha::tabLoaded, &t.form(), [&](int done, int total) {
        if (done != 1) return;
        seen = true;
        EXPECT_FALSE(t.form().progressBarAbas->isHidden());
        EXPECT_TRUE(t.form().progressBarAbas->text().startsWith(QStringLiteral("Carregando abas: 1 de %1").arg(total)));
        EXPECT_FALSE(t.form().actExportar->isEnabled());
        saveScreenshot(t.form(), "filtrar-loading");
    });
    t.choose({"10", "30"});
    t.filtrar();
    EXPECT_TRUE(seen);
    saveScreenshot(t.form(), "filtrar-master");
}

}  // namespace
}  // namespace pxr::planilha_activex::test

#pragma once
// A test database for filtering: a few cost centres of our own in groups of one, two and
// five, spreadsheets over them with tabs for March 2008, masters with and without the master
// marker, and tabs that are missing or unreadable. Each tab's A1 holds "Aba <code>", B1 the
// code, C1 "=B1*2" and row 2 the headings "Receita" (column B) and "Custos" (column C).

#include <QSignalSpy>
#include <string>

#include "fixture.h"

namespace pxr::planilha_activex::test {

constexpr std::int32_t kOne = 960;          // group of one: 10
constexpr std::int32_t kTwo = 961;          // group of two: 10 "00010 - A", 20 "00020 - B"
constexpr std::int32_t kMasterYes = 962;    // five; master marked with FILTROPLANILHA("1")
constexpr std::int32_t kMasterNo = 963;     // five; FILTROPLANILHA("0")
constexpr std::int32_t kMasterText = 964;   // five; the text " filtroplanilha=sim "
constexpr std::int32_t kMissing = 965;      // five; no tab for 20
constexpr std::int32_t kCorrupt = 966;      // five; the tab of 20 is no workbook
constexpr std::int32_t kCorruptMaster = 967;// five; the master is no workbook
constexpr std::int32_t kHostile = 968;      // group of two with hostile names: 70, 80
constexpr int kMonth = 3;
constexpr int kYear = 2008;

std::string filterLogon();
// A copy of the test database of its own, for a test that changes it.
std::filesystem::path filterDatabaseCopy(const std::string& name);

// A connected control with a filtered spreadsheet open, month and year set to March 2008.
struct FilterControl : ControlUnderTest {
    explicit FilterControl(std::int32_t id, const std::string& logonText = filterLogon());
    // Checks exactly the cost centres with these codes.
    void choose(std::initializer_list<const char*> codes);
    // "Filtrar!" and, when a load starts, waits until it has ended and its worker with it.
    void filtrar();
    // Runs "Filtrar!" without waiting.
    void filtrarNoWait();
    // Waits until the current load has ended (tabLoadFinished) and its commands show.
    bool waitForLoad();
    // The page captions of the visible workbook.
    std::vector<std::string> captions();
    std::string text(int page, int col, int row);
    // What PRC_SET_FILTRO recorded for a filter in this control's session ("" when nothing).
    std::string recordedFilter(const std::string& filtro);

    QSignalSpy finished;
};

}  // namespace pxr::planilha_activex::test

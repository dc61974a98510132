#pragma once
// The test database (the demo database with a few spreadsheets of these tests), a deliverable
// and control made in the test program, dialogs and a sink that record what reaches them. Every
// test database is a contract file reached through logonFor, so the tests run on either backend.

#include <QString>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "pxr/com/events.h"
#include "pxr/planilha_activex/planilha_control.h"
#include "pxr/ui/dialogs.h"
#include "test_backend.h"

namespace pxr::planilha_activex::test {

using pxr::test::logonFor;
using pxr::test::TestBackend;
using pxr::test::testBackend;

// Stored spreadsheets of the test database besides the demo's.
constexpr std::int32_t kDre = 901;             // no filters: three pages, ledger figures on the first
constexpr std::int32_t kOnlyYear = 902;        // the year filter alone
constexpr std::int32_t kLowerCaseYear = 903;   // "=filtroano()"
constexpr std::int32_t kColumns = 904;         // the column filter and column declarations
constexpr std::int32_t kBroken = 905;          // no filters, an image that is no workbook
constexpr int kDreRevenueRow = 2;              // B3: actual revenue 3.1 of cost centre 103, March 2008

const std::filesystem::path& testDatabasePath();
std::string logon(const std::string& password = "demo");
// The first column of the first row of a query on the test database.
double sqlNumber(const std::string& text);

class RecordingDialogs final : public ui::Dialogs {
public:
    void showWarning(const QString& text) override { warnings.push_back(text); }
    void showMessage(const QString& text) override { messages.push_back(text); }
    std::optional<QString> saveFileName(const ui::SaveFileRequest&) override { return std::nullopt; }
    std::vector<QString> warnings;
    std::vector<QString> messages;
};

class RecordingSink final : public com::EventSink {
public:
    com::HResult invoke(com::DispId id, std::span<com::Variant> args) override;
    std::vector<com::DispId> calls;
    std::int16_t keyReplacement = -1;  // put back as the key when not negative
    std::function<void(com::DispId)> onEvent;
};

// A control of the test program, with its own deliverable and recorded dialogs.
struct ControlUnderTest {
    explicit ControlUnderTest(TPXR_Planilha::Clock today = {});
    TPXR_Planilha& form() { return *control->planilha(); }
    com::Dispatcher& dispatch() { return control->dispatch(); }
    com::HResult connect(const std::string& text = logon());
    com::HResult open(std::int32_t id);

    PlanilhaDeliverable deliverable;
    RecordingDialogs dialogs;
    std::unique_ptr<PlanilhaControl> control;
};

// Saves a picture of the widget as SCREENSHOT_DIR/name.png and returns the path.
std::string saveScreenshot(QWidget& widget, const std::string& name);

}  // namespace pxr::planilha_activex::test

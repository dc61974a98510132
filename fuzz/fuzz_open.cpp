// Feeds a stored spreadsheet through the whole open path of the main control, offscreen:
// the input is a workbook image (its length first, 4 bytes little-endian) followed by the
// custom-formula text. The row is stored in the target's own contract database and opened
// with p_planilha_id; a failure may only be the control's own error, after which the next
// spreadsheet must open.
#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>

#include "pxr/db/contract_database.h"
#include "pxr/planilha_activex/planilha_form.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/ui/dialogs.h"
#include "scratch_database.h"

namespace {

class SilentDialogs final : public pxr::ui::Dialogs {
public:
    void showWarning(const QString&) override {}
    void showMessage(const QString&) override {}
    std::optional<QString> saveFileName(const pxr::ui::SaveFileRequest&) override { return std::nullopt; }
};

struct Target {
    pxr::fuzz::ScratchDatabase file{"pxr-fuzz-open"};
    int argc = 1;
    char name[10] = "fuzz_open";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    sqlite3* db = nullptr;
    SilentDialogs dialogs;
    pxr::planilha_activex::PlanilhaDeliverable deliverable;
    std::unique_ptr<pxr::planilha_activex::TPXR_Planilha> form;

    Target() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QApplication>(argc, argv);
        {
            auto contract = pxr::db::ContractDatabase::create(file.path());
            contract.addUser("F", "f", pxr::db::HashCost::Fast);
            contract.addSpreadsheet({1, 1, "Planilha do alvo", "Alvo", {}, ""});
        }
        if (sqlite3_open(file.path().c_str(), &db) != SQLITE_OK) std::abort();
        form = std::make_unique<pxr::planilha_activex::TPXR_Planilha>(deliverable);
        form->setDialogs(&dialogs);
        form->put_p_string_conexao(QStringLiteral("f/f@") + QString::fromStdString(file.path().string()));
    }
    ~Target() {
        form.reset();
        sqlite3_close(db);
    }

    void store(const std::uint8_t* image, std::size_t imageSize, const char* formulas, std::size_t formulasSize) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "update v$planilha set planilha_valores = ?, planilha_formulas = ? where planilha_id = 1",
                               -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_bind_blob(statement, 1, image, static_cast<int>(imageSize), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, formulas, static_cast<int>(formulasSize), SQLITE_TRANSIENT);
        if (sqlite3_step(statement) != SQLITE_DONE) std::abort();
        sqlite3_finalize(statement);
    }

    // Opens the stored row; false when the control refused it with its own error.
    bool open() {
        bool opened = true;
        try {
            form->put_p_planilha_id(1);
        } catch (const std::exception&) {
            opened = false;
        }
        QCoreApplication::processEvents();
        return opened;
    }

    // A plain one-page workbook that must always open.
    pxr::sheet::Bytes sound = [] {
        pxr::sheet::Engine engine;
        pxr::sheet::Workbook wb(engine);
        wb.book().addPage("Plan1");
        wb.setCellText(0, 0, 0, "=1+2");
        return pxr::sheet::writeXls(wb.book(), engine);
    }();
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Target target;
    if (size < 4) return 0;
    std::uint32_t imageSize = 0;
    std::memcpy(&imageSize, data, 4);
    imageSize = std::min<std::uint32_t>(imageSize, static_cast<std::uint32_t>(size - 4));
    const std::uint8_t* image = data + 4;
    target.store(image, imageSize, reinterpret_cast<const char*>(image + imageSize), size - 4 - imageSize);
    // Now and then, after a refused spreadsheet, a sound one must still open.
    static unsigned runs = 0;
    if (!target.open() && ++runs % 64 == 0) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(target.sound.data());
        target.store(bytes, target.sound.size(), "", 0);
        if (!target.open()) std::abort();
    }
    return 0;
}

// Hostile stored spreadsheets through the real open path of the main control, on a copy of
// the demo database: each gives a clear message (or opens, showing what it can), leaves the
// control able to open the next spreadsheet, and changes nothing in the database.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <functional>
#include <sqlite3.h>

#include "../planilha_activex/fixture.h"
#include "pxr/db/contract_database.h"
#include "pxr/sheet/calc/workbook.h"
#include "pxr/sheet/xls/xls.h"
#include "pxr/ui/spreadsheet_book.h"

namespace pxr::planilha_activex::test {
namespace {

db::Bytes workbookImage(const std::function<void(sheet::Workbook&)>& fill) {
    sheet::Engine engine;
    sheet::Workbook wb(engine);
    wb.book().addPage("Plan1");
    fill(wb);
    return sheet::writeXls(wb.book(), engine);
}

const db::Bytes& soundImage() {
    static const db::Bytes image = workbookImage([](sheet::Workbook& wb) {
        wb.setCellValue(0, 0, 0, sheet::Value("Planilha"));
        wb.setCellValue(0, 0, 1, sheet::Value(2.0));
    });
    return image;
}

db::Bytes bytes(std::string_view text) {
    db::Bytes out;
    for (char c : text) out.push_back(static_cast<std::byte>(c));
    return out;
}

std::string sections(int count, const std::function<std::string(int)>& line) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "[Custom Function" + std::to_string(i) + "]\r\nLine 0=" + line(i) + "\r\n\r\n";
    return text;
}

QByteArray fileHash(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

struct HostileCase {
    const char* name;
    db::Bytes image;
    std::string formulas;
    bool nulls = false;       // both halves stored as null
    bool opens;               // else the put fails after "Erro ao abrir."
    std::function<void(TPXR_Planilha&)> check = {};
};

std::string shown(TPXR_Planilha& form, int col, int row) {
    return form.cxSpreadSheetBook->workbook().cellDisplayText(0, col, row);
}

TEST(HostileStoredData, EachCaseIsRefusedOrShownAndTheControlGoesOn) {
    const db::Bytes& sound = soundImage();
    std::vector<HostileCase> cases;
    cases.push_back({"empty image", {}, "", false, false});
    cases.push_back({"truncated image", db::Bytes(sound.begin(), sound.begin() + static_cast<long>(sound.size() / 2)), "", false, false});
    cases.push_back({"not a workbook", bytes("PK\x03\x04 isto não é uma planilha"), "", false, false});
    cases.push_back({"null image and formulas", {}, "", true, false});
    cases.push_back({"empty custom-formula text", sound, "", false, true,
                     [](TPXR_Planilha& f) { EXPECT_EQ(shown(f, 0, 0), "Planilha"); }});
    cases.push_back({"binary custom-formula text", sound, std::string("\0\xff\xfe[Custom Function0]\r\nLine 0=\x01\x02", 28), false, true});
    cases.push_back({"huge custom-formula text", sound,
                     sections(20000, [](int i) { return "0, " + std::to_string(2 + i % 200) + ", " + std::to_string(2 + i / 200) + " =1+1"; }),
                     false, true, [](TPXR_Planilha& f) { EXPECT_EQ(shown(f, 201, 101), "2"); }});
    cases.push_back({"pages, columns and rows that do not exist", sound,
                     sections(3, [](int i) { return i == 0 ? "7, 1, 1 =1" : i == 1 ? "0, 300, 1 =1" : "0, 1, 70000 =1"; }),
                     false, false});
    cases.push_back({"a function the control does not know", sound, sections(1, [](int) { return "0, 1, 1 =FuncaoQueNaoExiste(1)"; }),
                     false, true, [](TPXR_Planilha& f) { EXPECT_EQ(shown(f, 1, 1), "#NOME"); }});
    cases.push_back({"a reference cycle", sound,
                     sections(2, [](int i) { return i == 0 ? "0, 1, 1 =C2+1" : "0, 2, 1 =B2+1"; }), false, true,
                     [](TPXR_Planilha& f) {
                         // The cycle ends: each cell shows a number, none an error or nothing.
                         for (int col : {1, 2}) {
                             bool number = false;
                             QString::fromStdString(shown(f, col, 1)).toDouble(&number);
                             EXPECT_TRUE(number) << shown(f, col, 1);
                         }
                     }});
    cases.push_back({"65,536 rows and 256 columns",
                     workbookImage([](sheet::Workbook& wb) {
                         wb.setCellValue(0, 0, 0, sheet::Value(1.0));
                         wb.setCellValue(0, 255, 65535, sheet::Value(7.0));
                     }),
                     sections(1, [](int) { return "0, 254, 65535 =IV65536*6"; }), false, true,
                     [](TPXR_Planilha& f) {
                         EXPECT_EQ(shown(f, 255, 65535), "7");
                         EXPECT_EQ(shown(f, 254, 65535), "42");
                     }});

    // A copy of the test database with the hostile spreadsheets, from identifier 950 on.
    const std::filesystem::path copy = testDatabasePath().parent_path() / "hostile.db";
    std::filesystem::copy_file(testDatabasePath(), copy, std::filesystem::copy_options::overwrite_existing);
    {
        db::ContractDatabase database = db::ContractDatabase::open(copy);
        for (std::size_t i = 0; i < cases.size(); ++i)
            database.addSpreadsheet({950 + static_cast<std::int64_t>(i), 1, cases[i].name, "Hostil", cases[i].image, cases[i].formulas});
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].nulls)
                sqlite3_exec(db, ("update v$planilha set planilha_valores = null, planilha_formulas = null where planilha_id = " +
                                  std::to_string(950 + i)).c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

    ControlUnderTest t;
    ASSERT_EQ(t.connect("demo/demo@" + copy.string()), com::S_OK);
    const QByteArray before = fileHash(copy);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const HostileCase& c = cases[i];
        SCOPED_TRACE(c.name);
        t.dialogs.messages.clear();
        const com::HResult hr = t.open(950 + static_cast<std::int32_t>(i));
        if (c.opens) {
            EXPECT_EQ(hr, com::S_OK) << QString::fromStdU16String(t.dispatch().lastErrorInfo().description).toStdString();
            EXPECT_TRUE(t.dialogs.messages.empty());
            if (c.check) c.check(t.form());
        } else {
            EXPECT_EQ(hr, com::E_UNEXPECTED);
            ASSERT_EQ(t.dialogs.messages.size(), 1u);
            EXPECT_EQ(t.dialogs.messages[0], QStringLiteral("Erro ao abrir."));
            EXPECT_FALSE(QString::fromStdU16String(t.dispatch().lastErrorInfo().description).isEmpty());
        }
        // The next spreadsheet opens as usual.
        ASSERT_EQ(t.open(kDre), com::S_OK);
        EXPECT_EQ(t.form().cxSpreadSheetBook->workbook().cellDisplayText(0, 0, 0), "Demonstração de resultado");
    }
    EXPECT_EQ(fileHash(copy), before);
}

}  // namespace
}  // namespace pxr::planilha_activex::test

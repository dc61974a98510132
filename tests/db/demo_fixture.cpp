#include "demo_fixture.h"

#include "demo_data.h"
#include "pxr/db/error.h"
#include "scratch_folder.h"

namespace pxr::db::test {
namespace {

Bytes bytesOf(std::string_view text)
{
    Bytes bytes;
    for (char c : text)
        bytes.push_back(static_cast<std::byte>(c));
    return bytes;
}

const pxr::test::ScratchFolder& scratchRoot()
{
    static const pxr::test::ScratchFolder root("pxr-db-test");
    return root;
}

std::filesystem::path buildDatabase()
{
    const std::filesystem::path path = scratchRoot() / "demo.db";
    demo::DemoOptions options;
    options.hashCost = HashCost::Fast;
    ContractDatabase database = demo::buildDemoDatabase(path, options);
    database.begin();
    const std::string_view allFilters[] = {"=FILTROMES()", "=FILTROANO()", "=FILTROCCUSTO()", "=FILTROCOLUNA()"};
    const int allGroups[] = {demo::kGroupAll};
    demo::addDemoSpreadsheet(database,
                             {kSpreadsheetFiltered, 3, "Resultado por centro de custo", "Resultado CC",
                              bytesOf("workbook 51"), "[F1]\nformula=RealizadoCcusto(A1;B1;C1;D1)\n"},
                             allGroups, allFilters);
    const int campinas[] = {demo::kGroupCampinas};
    demo::addDemoSpreadsheet(database,
                             {kSpreadsheetPlain, 3, "Despesas da filial", "Despesas Filial", bytesOf("workbook 7"), ""},
                             campinas, {});
    for (int cc : {0, 101, 102, 103, 202})
        for (int month : {0, 1, 2})
            database.addTab({kSpreadsheetFiltered, month, 2008, cc,
                             bytesOf("tab " + std::to_string(cc) + "/" + std::to_string(month))});
    database.commit();
    return path;
}

} // namespace

const std::filesystem::path& demoDatabasePath()
{
    static const std::filesystem::path path = buildDatabase();
    return path;
}

std::string demoLogon()
{
    return logonFor(demoDatabasePath(), "demo", "demo");
}

std::shared_ptr<Session> demoSession()
{
    auto session = Session::create();
    session->connect(demoLogon());
    return session;
}

std::filesystem::path scratchDirectory()
{
    static int counter = 0;
    const auto path = scratchRoot() / ("t" + std::to_string(++counter));
    std::filesystem::create_directories(path);
    return path;
}

std::string errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace pxr::db::test

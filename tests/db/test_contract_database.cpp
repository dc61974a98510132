// Building and extending contract databases.

#include <gtest/gtest.h>

#include <fstream>

#include "demo_fixture.h"
#include "pxr/db/catalogue.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/db/session.h"
#include "pxr/db/statement.h"

namespace pxr::db {
namespace {

using test::errorOf;

TEST(ContractDatabase, AnExistingDatabaseTakesNewSpreadsheetsAndTabs)
{
    const auto path = test::scratchDirectory() / "extend.db";
    std::filesystem::copy_file(test::demoDatabasePath(), path);
    {
        ContractDatabase db = ContractDatabase::open(path);
        db.begin();
        db.addSpreadsheet({900, 1, "Nova planilha", "Nova", Bytes{std::byte{0xD0}, std::byte{0xCF}}, "[F]\n"});
        db.addSpreadsheetFilter(900, "=FILTROANO()");
        db.linkOrgGroup(3, 900);
        db.addTab({900, 0, 2008, 202, Bytes{std::byte{1}}});
        db.commit();
    }
    auto session = Session::create();
    session->connect("demo/demo@" + path.string());
    Query planilha(Control::Planilha, "OracleDataSetPlanilha", session);
    planilha.setVariable("PLANILHA_ID", "900");
    planilha.open();
    ASSERT_EQ(planilha.recordCount(), 1u);
    EXPECT_EQ(planilha.field("PLANILHA_VALORES").asBytes(), (Bytes{std::byte{0xD0}, std::byte{0xCF}}));

    Query centres(Control::Planilha, "OracleDataSetOrganogramas", session);
    centres.setVariable("PLANILHA_ID", "900");
    centres.open();
    EXPECT_EQ(centres.recordCount(), 4u) << "the sales group";

    Query tabs(Control::ConsPlanilha, "OracleDataSetAbas", session);
    tabs.setVariable("PLANILHA_ID", "900");
    tabs.setVariable("ANO", "2008");
    tabs.setVariable("LISTA_CCUSTO", "202");
    tabs.open();
    EXPECT_EQ(tabs.recordCount(), 1u);
}

TEST(ContractDatabase, RefusesWhatIsNotAContractDatabaseOrWouldOverwrite)
{
    const auto dir = test::scratchDirectory();
    const auto text = dir / "text.db";
    std::ofstream(text) << "plain text";
    EXPECT_EQ(errorOf([&] { ContractDatabase::open(text); }),
              "o arquivo não é um banco de dados do sistema: " + text.string());
    EXPECT_EQ(errorOf([&] { ContractDatabase::open(dir / "none.db"); }),
              "banco de dados desconhecido: " + (dir / "none.db").string());
    EXPECT_EQ(errorOf([&] { ContractDatabase::create(text); }), "o arquivo já existe: " + text.string());
}

TEST(ContractDatabase, RefusesOrganisationThatDoesNotHoldTogether)
{
    ContractDatabase db = ContractDatabase::create(test::scratchDirectory() / "org.db");
    db.addBusinessUnit(1, "Um");
    db.addDepartment(10, 1, "Dez");
    db.addSector(100, 10, "Cem");
    EXPECT_EQ(errorOf([&] { db.addCostCentre(5, 999, "Sem setor"); }), "setor desconhecido: 999");
    db.addCostCentre(5, 100, "Cinco");
    EXPECT_EQ(errorOf([&] { db.addBudget({2008, 1, "3", 6, 10}); }), "centro de custo desconhecido: 6");
    EXPECT_THROW(db.addBusinessUnit(1, "Repetida"), Error);
    EXPECT_NO_THROW(db.addBudget({2008, 1, "3", 5, 10}));
}

} // namespace
} // namespace pxr::db

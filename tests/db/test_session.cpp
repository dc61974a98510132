#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "demo_fixture.h"
#include "pxr/db/contract_database.h"
#include "pxr/db/error.h"
#include "pxr/db/session.h"

namespace pxr::db {
namespace {

using test::demoDatabasePath;
using test::demoLogon;
using test::errorOf;

TEST(Session, StartsUnconnectedAndConnectsWithTheWholeLogon)
{
    auto session = Session::create();
    EXPECT_FALSE(session->isConnected());
    EXPECT_THROW(session->userName(), Error);
    session->connect(demoLogon());
    EXPECT_TRUE(session->isConnected());
    EXPECT_EQ(session->userName(), "DEMO");
    EXPECT_EQ(session->dialect(),
              test::testBackend() == test::TestBackend::Sqlite ? Dialect::Sqlite : Dialect::Postgres);
    session->disconnect();
    EXPECT_FALSE(session->isConnected());
}

TEST(SqliteFile, AcceptsLogonVariants)
{
    const std::string path = demoDatabasePath().string();
    for (const std::string& logon : {"DEMO/demo@" + path, "Demo/demo@sqlite:" + path, "demo/demo@\"" + path + "\"",
                                     "\"DEMO\"/\"demo\"@" + path}) {
        auto session = Session::create();
        EXPECT_NO_THROW(session->connect(logon)) << logon;
        EXPECT_EQ(session->userName(), "DEMO") << logon;
    }
}

TEST(SqliteFile, LogonFailuresCarryClearMessages)
{
    const std::string path = demoDatabasePath().string();
    const std::string missing = (test::scratchDirectory() / "missing.db").string();
    const std::string notContract = (test::scratchDirectory() / "other.db").string();
    std::ofstream(notContract) << "not a database at all";

    const std::pair<std::string, std::string> cases[] = {
        {"demo/wrong@" + path, "usuário ou senha inválidos"},
        {"nobody/demo@" + path, "usuário ou senha inválidos"},
        {"demo@" + path, "usuário ou senha inválidos"},
        {"\"demo\"/demo@" + path, "usuário ou senha inválidos"}, // quoted names match exactly
        {"demo/DEMO@" + path, "usuário ou senha inválidos"},     // passwords are case-sensitive
        {"demo/demo@" + missing, "banco de dados desconhecido: " + missing},
        {"demo/demo@sqlite:", "banco de dados desconhecido: sqlite:"},
        {"demo/demo@" + notContract, "o arquivo não é um banco de dados do sistema: " + notContract},
    };
    for (const auto& [logon, message] : cases) {
        auto session = Session::create();
        EXPECT_EQ(errorOf([&] { session->connect(logon); }), message) << logon;
        EXPECT_FALSE(session->isConnected()) << logon;
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing database is never created";
}

TEST(SqliteFile, LogonWithoutDatabaseUsesPxrDatabase)
{
    ::setenv("PXR_DATABASE", demoDatabasePath().c_str(), 1);
    auto session = Session::create();
    session->connect("demo/demo");
    EXPECT_EQ(session->userName(), "DEMO");

    ::unsetenv("PXR_DATABASE");
    auto other = Session::create();
    EXPECT_EQ(errorOf([&] { other->connect("demo/demo"); }),
              "nenhum banco de dados informado na conexão e a variável PXR_DATABASE não está definida");
}

TEST(Session, SameLogonTwiceGivesTwoSessions)
{
    auto first = test::demoSession();
    auto second = test::demoSession();
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(&first->backend(), &second->backend());
    first->disconnect();
    EXPECT_TRUE(second->isConnected());
}

TEST(Session, ReconnectReplacesTheConnection)
{
    auto session = test::demoSession();
    EXPECT_THROW(session->connect(test::logonFor(demoDatabasePath(), "demo", "wrong")), Error);
    EXPECT_FALSE(session->isConnected()) << "a failed logon leaves the session unconnected";
    session->connect(demoLogon());
    EXPECT_TRUE(session->isConnected());
}

TEST(Session, IsClosedWhenNothingUsesItAnyMore)
{
    std::weak_ptr<Session> watch;
    {
        auto session = test::demoSession();
        watch = session;
    }
    EXPECT_TRUE(watch.expired());
}

TEST(Session, ReadBatchSurvivesDisconnection)
{
    auto session = test::demoSession();
    {
        Session::ReadBatch batch(*session);
        session->disconnect();
    }
    EXPECT_FALSE(session->isConnected());
    auto unconnected = Session::create();
    EXPECT_THROW(Session::ReadBatch batch(*unconnected), Error);
}

} // namespace
} // namespace pxr::db

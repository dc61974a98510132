#include <gtest/gtest.h>

#include <cstdlib>

#include "pxr/db/error.h"
#include "pxr/db/logon.h"

namespace pxr::db {
namespace {

struct SplitCase {
    const char* id;
    const char* logon;
    const char* user;
    const char* password;
    const char* database;
};

class SplitLogon : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitLogon, SplitsAtFirstSlashAndAtOutsideQuotes)
{
    const SplitCase& c = GetParam();
    const LogonParts parts = splitLogon(c.logon);
    EXPECT_EQ(parts.user, c.user);
    EXPECT_EQ(parts.password, c.password);
    EXPECT_EQ(parts.database, c.database);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLogon,
    testing::Values(SplitCase{"full", "demo/demo@/data/demo.db", "demo", "demo", "/data/demo.db"},
                    SplitCase{"no_database", "demo/demo", "demo", "demo", ""},
                    SplitCase{"no_password", "demo@base", "demo", "", "base"},
                    SplitCase{"user_only", "demo", "demo", "", ""},
                    SplitCase{"empty", "", "", "", ""},
                    SplitCase{"second_at_in_database", "u/p@a@b", "u", "p", "a@b"},
                    SplitCase{"second_slash_in_password", "u/p/q@db", "u", "p/q", "db"},
                    SplitCase{"quoted_password_with_at", "u/\"p@ss/w\"@db", "u", "\"p@ss/w\"", "db"},
                    SplitCase{"quoted_user_with_slash", "\"a/b\"/pw@db", "\"a/b\"", "pw", "db"},
                    SplitCase{"slash_only_in_database", "u@host/db", "u", "", "host/db"},
                    SplitCase{"sqlite_prefix_kept", "u/p@sqlite:/x.db", "u", "p", "sqlite:/x.db"}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(UnquotedPart, DropsOnlySurroundingQuotes)
{
    EXPECT_EQ(unquotedPart("\"p@ss/w\""), "p@ss/w");
    EXPECT_EQ(unquotedPart("demo"), "demo");
    EXPECT_EQ(unquotedPart("\"a\"b"), "\"a\"b");
    EXPECT_EQ(unquotedPart("\""), "\"");
    EXPECT_EQ(unquotedPart("\"\""), "");
}

TEST(DefaultDatabase, ComesFromEnvironmentOrFailsClearly)
{
    ::setenv("PXR_DATABASE", "/somewhere/base.db", 1);
    EXPECT_EQ(defaultDatabase(), "/somewhere/base.db");
    ::unsetenv("PXR_DATABASE");
    EXPECT_THROW(defaultDatabase(), Error);
    ::setenv("PXR_DATABASE", "", 1);
    EXPECT_THROW(defaultDatabase(), Error);
    ::unsetenv("PXR_DATABASE");
}

} // namespace
} // namespace pxr::db

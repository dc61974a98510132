// The tool's statements in the catalogue: every text names exactly its declared variables;
// reads exist for every dialect, writes for SQLite and PostgreSQL only.
#include <gtest/gtest.h>

#include <set>

#include "odbc/sql_text.h"
#include "pxr/db/admin_catalogue.h"
#include "pxr/db/error.h"

namespace pxr::db {
namespace {

std::set<std::string> variablesOf(const std::string& sql) {
    const std::vector<std::string> markers = odbc::toPositional(sql).markers;
    return {markers.begin(), markers.end()};
}

TEST(AdminCatalogue, TextsNameTheDeclaredVariablesAndWritesHaveNoOracleText) {
    ASSERT_FALSE(adminStatementCatalogue().empty());
    for (const StatementDef& def : adminStatementCatalogue()) {
        SCOPED_TRACE(def.name);
        EXPECT_EQ(def.control, Control::Admin);
        const std::set<std::string> declared(def.variables.begin(), def.variables.end());
        EXPECT_EQ(variablesOf(def.sqliteText), declared);
        EXPECT_EQ(variablesOf(def.text(Dialect::Postgres)), declared);
        EXPECT_NE(def.postgresText.find("zgp."), std::string::npos);
        EXPECT_EQ(def.sqliteText.find("zgp."), std::string::npos);
        if (def.kind == StatementKind::Block) {
            EXPECT_TRUE(def.oracleText.empty()) << "the tool never writes an Oracle database";
        } else {
            EXPECT_EQ(variablesOf(def.oracleText), declared);
            EXPECT_NE(def.oracleText.find("zgp."), std::string::npos);
        }
    }
    EXPECT_EQ(&adminStatement("admingravaaba"), &adminStatement("AdminGravaAba"));
    EXPECT_THROW(adminStatement("OracleDataSetPlanilha"), Error);
    EXPECT_FALSE(adminCanWrite(Dialect::Oracle));
    EXPECT_TRUE(adminCanWrite(Dialect::Sqlite));
    EXPECT_TRUE(adminCanWrite(Dialect::Postgres));
}

}  // namespace
}  // namespace pxr::db

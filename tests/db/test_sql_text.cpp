// Named variables and statement separators as the ODBC backend finds them.

#include <gtest/gtest.h>

#include "odbc/sql_text.h"
#include "pxr/db/sql_names.h"

namespace pxr::db::odbc {
namespace {

// Each case gives the SQL as written, the text expected once each :name becomes ?, and the marker
// names upper-cased in order of occurrence. A name used twice, like :x, yields two markers. A
// colon inside quotes, a comment or a dollar-quoted block, a :: cast and a colon right after a
// word stay as written.
TEST(SqlText, NamedVariablesBecomeMarkersInOrderOfOccurrence)
{
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> markers;
    };
    const Case cases[] = {
        {"select 1 from t where a = :a and b = :B", "select 1 from t where a = ? and b = ?", {"A", "B"}},
        {"select :x || :y || :x", "select ? || ? || ?", {"X", "Y", "X"}},
        {"select ':a', \":b\", x::text from t where c = :c", "select ':a', \":b\", x::text from t where c = ?", {"C"}},
        {"select 'it''s :a' || :b", "select 'it''s :a' || ?", {"B"}},
        {"select 1 -- :a\n, :b /* :c */", "select 1 -- :a\n, ? /* :c */", {"B"}},
        {"do $$ begin perform :a; end $$; select :b", "do $$ begin perform :a; end $$; select ?", {"B"}},
        {"select lpad(:celula, 2), :p_formula", "select lpad(?, 2), ?", {"CELULA", "P_FORMULA"}},
        {"select 'unterminated :a", "select 'unterminated :a", {}},
        {"select a:b from t", "select a:b from t", {}},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the source SQL to any failure, so a failing case can be told apart
        // from the others.
        SCOPED_TRACE(c.sql);
        const PositionalSql positional = toPositional(c.sql);
        EXPECT_EQ(positional.text, c.text);
        EXPECT_EQ(positional.markers, c.markers);
    }
}

TEST(SqlText, ScriptsSplitAtSeparatorsOutsideQuotesAndBlocks)
{
    using Split = std::vector<std::string>;
    // A ";" inside a quoted text does not split. The separator is not kept in the pieces, and the
    // blanks after the last one give no extra statement.
    EXPECT_EQ(splitStatements("insert into t values (';'); delete from t;  "),
              (Split{"insert into t values (';')", "delete from t"}));
    EXPECT_EQ(splitStatements("select 1"), (Split{"select 1"}));
    // A begin ... end block stays whole with its own ";" signs. A dollar-quoted body also stays
    // whole, but the ";" after its closing tag still splits.
    EXPECT_EQ(splitStatements("begin insert into t values (1); commit; end;"),
              (Split{"begin insert into t values (1); commit; end;"}));
    EXPECT_EQ(splitStatements("do $x$ begin null; end $x$; select 2"),
              (Split{"do $x$ begin null; end $x$", "select 2"}));
    // Pieces holding only blanks are dropped, so a script of bare separators gives no statements
    // at all.
    EXPECT_TRUE(splitStatements(" ; ;").empty());
}

// Quoted names and texts stay one name or one text, whatever they hold: no variable or
// separator is found inside them.
TEST(SqlText, QuotedNamesAndTextsHideWhatTheyHold)
{
    // quotedIdentifier wraps the name in double quotes and doubles any double quote inside it, and
    // quotedLiteral does the same with single quotes, so an empty text becomes just the two quote
    // marks.
    EXPECT_EQ(quotedIdentifier("zgp"), "\"zgp\"");
    EXPECT_EQ(quotedIdentifier("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(quotedLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(quotedLiteral(""), "''");
    // Every hostile text mixes quotes, colons, separators or dollar signs. Once quoted, the full
    // statement must yield no marker and must come back from splitStatements as the single
    // original statement.
    for (const char* hostile : {"x'; drop role pxr; --", "p\"w:a", "'' :b ; ", "$$ :c $$"}) {
        SCOPED_TRACE(hostile);
        const std::string sql = "create role " + quotedIdentifier(hostile) + " password " + quotedLiteral(hostile);
        EXPECT_TRUE(toPositional(sql).markers.empty());
        EXPECT_EQ(splitStatements(sql), std::vector<std::string>{sql});
    }
    // Only A-Z fold, as a server folds an unquoted name.
    EXPECT_EQ(foldedName("ZGP.Pkg_Planilha"), "zgp.pkg_planilha");
    EXPECT_EQ(foldedName("JOSÉ"), "josÉ");
}

} // namespace
} // namespace pxr::db::odbc

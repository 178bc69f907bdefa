/*
 * Checks the two halves of screening stored SQL: ScanPostgresStatement lists the names a statement
 * calls, along with its first word, and IsAllowedStoredSqlFunction says whether a name is
 * permitted. The scan has to read quotes, comments and dollar strings as PostgreSQL does, or a
 * call could be missed.
 */
#include "server/StoredSqlFunctions.h"

#include <gtest/gtest.h>

TEST(StoredSqlFunctions, CallsAreFoundWhereverPostgresWouldRunThem)
{
    // Expected names are in lower case and without their schema. A backslash is an ordinary
    // character in a plain literal, so '\' is complete and the call after it counts; in E'\'' it
    // escapes the quote, and the literal ends one quote later.
    const struct {
        const char* sql;
        QStringList calls;
    } cases[] = {
        {"SELECT set_config('role', session_user, true)", {"set_config"}},
        {"SELECT pg_catalog.SET_CONFIG ('role', 'x', true)", {"set_config"}},
        {"SELECT \"set_config\"('role', 'x', true)", {"set_config"}},
        {"SELECT U&\"set_config\"('role', 'x', true)", {"set_config"}},
        {"SELECT/**/set_config/* a /* nested */ comment */('role', 'x', true)", {"set_config"}},
        // Strings hide what they hold, and only that.
        {"SELECT 'set_config(' || upper(x)", {"upper"}},
        {"SELECT E'\\'' || set_config('role', 'x', true)", {"set_config"}},
        {"SELECT '\\' , set_config('role', 'x', true), '\\'", {"set_config"}},
        {"SELECT $$'$$ || set_config('role', 'x', true)", {"set_config"}},
        {"SELECT $t$ $$ set_config( $t$ || lower($1)", {"lower"}},
        {"SELECT x -- set_config(\n FROM t", {}},
        // Column lists of aliases and common table expressions are no calls;
        // keywords before a parenthesis are listed, and allowed.
        {"WITH RECURSIVE c(x) AS (SELECT 1) SELECT * FROM c", {"as"}},
        {"SELECT * FROM (VALUES (1)) AS v(a)", {"from", "values"}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.sql);
        EXPECT_EQ(ScanPostgresStatement(QString::fromUtf8(item.sql)).calls, item.calls);
    }
    // Leading blanks and comments are skipped, and the word comes back in upper case.
    EXPECT_EQ(ScanPostgresStatement(u"  /* x */ do $$ begin end $$"_qs).firstWord, u"DO"_qs);
}

TEST(StoredSqlFunctions, OnlyListedFunctionsAreAllowed)
{
    // The check ignores case, as COALESCE shows, and one list serves both databases: strftime is
    // SQLite's, to_char PostgreSQL's.
    for (const char* name : {"upper", "COALESCE", "qfold", "strftime", "to_char", "count"})
        EXPECT_TRUE(IsAllowedStoredSqlFunction(QString::fromLatin1(name))) << name;
    for (const char* name : {"set_config", "query_to_xml", "pg_advisory_lock", "pg_read_file", "lo_import",
                             "dblink", "fts3_tokenizer", "load_extension", "last_insert_rowid", "changes", "repeat"})
        EXPECT_FALSE(IsAllowedStoredSqlFunction(QString::fromLatin1(name))) << name;
}

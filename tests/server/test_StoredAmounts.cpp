#include "server/StoredAmounts.h"

#include "common/Exceptions.h"
#include "server/SqlDialect.h"

#include <gtest/gtest.h>

// Both drivers' shapes of one amount: SQLite's REAL, PostgreSQL's exact text;
// an empty column and a SUM over no rows come back as Null.
TEST(StoredAmounts, ReadsEitherDatabasesAmountAndNullAsZero)
{
    const struct {
        QVariant stored;
        qint64 raw;
    } cases[] = {
        {QVariant(0.1), 1000},
        {QVariant(-1234.5678), -12345678},
        {QVariant(u"199999999999.9999"_qs), 1999999999999999},
        {QVariant(u"-0.0001"_qs), -1},
        {QVariant(), 0},
        {QVariant(QMetaType::fromType<double>()), 0},
    };
    for (const SqlDialect dialect : {SqlDialect(SqlBackend::SQLite), SqlDialect(SqlBackend::PostgreSQL)})
        for (const auto& c : cases)
            EXPECT_EQ(StoredAmount(dialect, c.stored, u"IMPORTE"_qs), Currency::fromRaw(c.raw))
                << c.stored.toString().toStdString();
}

TEST(StoredAmounts, NonNumberIsRefusedNamingTheColumn)
{
    try {
        StoredAmount(SqlDialect(), QVariant(u"doce"_qs), u"SALDO"_qs);
        ADD_FAILURE();
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.message().contains(u"SALDO"_qs)) << error.what();
    }
}

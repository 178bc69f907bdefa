#pragma once

#include "common/FieldTypes.h"
#include "common/Variant.h"

#include <QString>
#include <QVariant>

enum class SqlBackend { SQLite, PostgreSQL };

// What differs between the two databases: column types, how amounts and
// dates are stored, bound and read back. The one converter between our
// Variant and QtSql's QVariant lives here.
//
// Amounts are NUMERIC(19,4) on PostgreSQL, read back as exact text; on SQLite
// they are REAL, exact only up to about 2e11, so larger amounts are refused
// on both, as are amounts beyond the size a column declares: the two
// databases take the same amounts.
// Dates and times are fixed-width text ("YYYY-MM-DD", "YYYY-MM-DD
// HH:MM:SS.zzz") stored as such on SQLite and bound as that text on
// PostgreSQL: a QDateTime is never bound, since local-time conversion shifts
// wall-clock values.
class SqlDialect
{
public:
    static constexpr qint64 MaxSqliteAmountUnits = 200'000'000'000LL;

    explicit SqlDialect(SqlBackend backend = SqlBackend::SQLite) : m_backend(backend) {}
    SqlBackend backend() const { return m_backend; }
    bool isPostgres() const { return m_backend == SqlBackend::PostgreSQL; }

    // Replaces the type placeholders of schema SQL: {KEY} (an integer key the
    // database assigns), {BLOB}, {TEXT}, {AMOUNT}, {FLOAT}, {DATE},
    // {DATETIME}, {TIME}, {BIGINT}.
    QString expandTypes(QString sql) const;

    // A statement that moves a {KEY} column's sequence past the keys rows
    // were inserted with (PostgreSQL); empty where the database keeps up
    // by itself (SQLite).
    QString keySequenceSyncSql(const QString& table, const QString& column) const;

    // The select-list form of a column, so that reading it back is exact.
    QString selectExpression(const QString& expression, TFieldType type) const;
    // The expression text matching and ordering compare for a text column.
    QString foldedExpression(const QString& expression) const;
    // ORDER BY term for a column, folded when it is text.
    QString orderExpression(const QString& expression, TFieldType type) const;

    // A value to bind for a column of that type; Null and Unassigned bind
    // NULL. Raises EConvertError (from the value) or EDatabaseError in
    // Spanish naming fieldName when the value does not fit the storage or
    // the column's declared size (precision digits, scale of them decimals;
    // 0: none declared).
    QVariant toSqlValue(const Variant& value, TFieldType type, const QString& fieldName, int precision = 0,
                        int scale = 0) const;
    // The same check alone, for an amount computed before it is bound.
    static void checkAmountFits(const Currency& amount, const QString& fieldName, int precision = 0, int scale = 0);
    // The largest amount a column of that declared size takes on both databases.
    static Currency largestAmount(int precision = 0, int scale = 0);
    // A value read from a column selected through selectExpression.
    Variant fromSqlValue(const QVariant& value, TFieldType type, const QString& fieldName) const;

    static QString dateText(TDateTime value);
    static QString dateTimeText(TDateTime value);
    static QString timeText(TDateTime value);
    // Reads any of the three forms; raises EDatabaseError naming fieldName.
    static TDateTime parseDateTimeText(const QString& text, const QString& fieldName);

private:
    SqlBackend m_backend;
};

// Whether values of a field type are stored as text and compared through qfold.
bool IsFoldedTextType(TFieldType type);
bool IsAmountType(TFieldType type);
bool IsDateTimeFamily(TFieldType type);

/*
 * Runs the alert statements assigned to users and stores what they return. EvaluateUser loads one
 * user's assignments, runs their statements through a ReadOnlyRunner, holds the outcomes in memory
 * and then writes them in one transaction; EvaluateAll repeats this user by user. ResultText fixes
 * one shape per column with shapeOf and then writes the column's values with valueText under that
 * shape, so header and rows agree. The evaluation interval is the only state kept between calls.
 */
#include "server/core/AlertRuns.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/FieldTypes.h"
#include "common/FormatSettings.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/ServerLog.h"
#include "server/SqlDialect.h"
#include "server/core/ActiveUser.h"

#include <QSqlQuery>
#include <QStringList>

#include <atomic>
#include <chrono>

namespace AlertRunsDetail {

// A statement a user keeps must not hold up a login.
constexpr std::chrono::milliseconds StatementTimeLimit{5000};
// Applies to the detail statement only; the indicator is read as a single value.
constexpr qsizetype MaxDetailRows = 10000;
// The size of the longest ftString column; a longer text turns the column into a memo.
constexpr int LongestString = 255;

// Atomic, so it can be set and read from different threads without a lock; it holds 15 until set.
std::atomic<int> intervalMinutes{15};

// Replaces character for character, so the length stays the same: a CR LF pair becomes two blanks.
// Semicolons stay, as they separate nothing inside a row.
QString blanked(QString text)
{
    for (QChar& c : text)
        if (c == u'#' || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

struct ColumnShape
{
    TFieldType type = ftUnknown;
    int size = 0;
};

// The type a column's values call for: whole numbers, amounts, other
// numbers, dates, date-times, else text as long as its longest value.
ColumnShape shapeOf(const ReadOnlyRows& rows, int column, const FormatSettings& settings)
{
    // Each flag starts true and is struck out by the first value that does not fit, so a column
    // gets a type only if all its non-empty values allow it.
    bool integers = true, amounts = true, numbers = true, dates = true, dateTimes = true, any = false;
    int longest = 1;
    for (const VariantArray& row : rows.rows) {
        const Variant& value = row.value(column);
        if (value.isEmptyOrNull())
            continue;
        any = true;
        const VarType type = value.type();
        integers = integers && (type == VarType::Integer || type == VarType::Int64);
        amounts = amounts && (type == VarType::Currency || type == VarType::Integer || type == VarType::Int64);
        numbers = numbers && (type == VarType::Double || type == VarType::Currency || type == VarType::Integer
                              || type == VarType::Int64);
        dateTimes = dateTimes && type == VarType::DateTime;
        dates = dates && type == VarType::DateTime && value.toDateTime().timePart().value() == 0;
        if (!integers && !numbers && !dateTimes)
            longest = std::max(longest, int(blanked(value.toString(settings)).size()));
    }
    // A column without values still needs a header entry, so it is declared as the widest string.
    if (!any)
        return {ftString, LongestString};
    // The tests go from narrow to wide, because whole numbers also pass as amounts and amounts as
    // numbers. An Integer 3 beside a Currency 2.5 gives ftCurrency; beside a Double 2.5 it gives
    // ftFloat.
    if (integers)
        return {ftInteger, 0};
    if (amounts)
        return {ftCurrency, 4};
    if (numbers)
        return {ftFloat, 0};
    // Dates must be tested before date-times, which they also satisfy; a single value with a time
    // of day makes the whole column ftDateTime.
    if (dates)
        return {ftDate, 0};
    if (dateTimes)
        return {ftDateTime, 0};
    return longest > LongestString ? ColumnShape{ftMemo, 0} : ColumnShape{ftString, longest};
}

// The column's shape picks the conversion, not the value's own type, so an Integer in a currency
// column is written like its neighbours. An empty value gives an empty text, which keeps its place
// between the separators.
QString valueText(const Variant& value, const ColumnShape& shape, const FormatSettings& settings)
{
    if (value.isEmptyOrNull())
        return {};
    switch (shape.type) {
    case ftInteger:
        return QString::number(value.toInt64());
    case ftCurrency:
        return CurrToStr(value.toCurrency(), settings);
    case ftFloat:
        return FloatToStr(value.toDouble(), settings);
    case ftDate:
        return DateToStr(value.toDateTime(), settings);
    case ftDateTime:
        return DateTimeToStr(value.toDateTime(), settings);
    default:
        return blanked(value.toString(settings));
    }
}

// Something to show: a value that is neither empty nor a zero.
bool holdsSomething(const Variant& value)
{
    if (value.isEmptyOrNull())
        return false;
    switch (value.type()) {
    case VarType::Integer:
    case VarType::Int64:
    case VarType::Double:
    case VarType::Currency:
        return value.toDouble() != 0;
    case VarType::Boolean:
        return value.toBool();
    default: {
        // Text counts as zero only when it is exactly "0" after trimming: " 0 " holds nothing,
        // "0,00" does.
        const QString text = value.toString().trimmed();
        return !text.isEmpty() && text != u"0"_qs;
    }
    }
}

// Binds the user's id only where the statement names the parameter; other statements run with an
// empty set.
QHash<QString, Variant> userParameter(const QString& sql, int userId)
{
    QHash<QString, Variant> parameters;
    if (ReadOnlyRunner::parameterNames(sql).contains(u"USR_ID"_qs))
        parameters.insert(u"USR_ID"_qs, userId);
    return parameters;
}

// One row of the query in EvaluateUser, which fills the fields by position: their order must
// follow the append there.
struct Assignment
{
    int assignment = 0;
    int alert = 0;
    QString description;
    QString indicator;
    QString detail;
};

// What one evaluation leaves to be written; result stays empty unless show is set.
struct Outcome
{
    int assignment = 0;
    int alert = 0;
    QString value{};
    bool show = false;
    QString result{};
};

} // namespace AlertRunsDetail

namespace AlertRuns {

using namespace AlertRunsDetail;

QString ResultText(const ReadOnlyRows& rows)
{
    if (rows.columns.isEmpty())
        return {};
    const FormatSettings settings = FormatSettings::argentine();
    QList<ColumnShape> shapes;
    QStringList header;
    for (int i = 0; i < rows.columns.size(); ++i) {
        shapes.append(shapeOf(rows, i, settings));
        // The semicolon separates the three parts of a header entry, so one inside a column name
        // becomes a blank too.
        header.append(u"%1;%2;%3"_qs.arg(blanked(rows.columns[i].toUpper()).replace(u';', u' '), FieldTypeName(shapes[i].type))
                          .arg(shapes[i].size));
    }
    // Without rows the header stands alone; no CR LF follows the last line.
    QStringList lines{header.join(u'#')};
    for (const VariantArray& row : rows.rows) {
        QStringList values;
        for (int i = 0; i < shapes.size(); ++i)
            values.append(valueText(row.value(i), shapes[i], settings));
        lines.append(values.join(u'#'));
    }
    return lines.join(u"\r\n"_qs);
}

void EvaluateUser(Database& database, int userId)
{
    QList<Assignment> assignments;
    database.select(u"SELECT p.PC_USR_ALERT_ID, a.ALERTA_ID, a.DESCRIPCION, a.SQL_INDICADOR, a.SQL_DETALLE "
                    "FROM PC_USR_ALERT p JOIN ALERTAS a ON a.ALERTA_ID = p.ALERTA_ID "
                    "WHERE p.USR_ID = ? AND p.ENABLED = 'S' AND a.ACTIVO = 'S' ORDER BY a.ALERTA_ID"_qs,
                    {userId}, [&](const QSqlQuery& row) {
                        // Trimming makes a detail of only blanks count as no detail when show is
                        // decided.
                        assignments.append({row.value(0).toInt(), row.value(1).toInt(), row.value(2).toString(),
                                            row.value(3).toString().trimmed(), row.value(4).toString().trimmed()});
                    });
    if (assignments.isEmpty())
        return;
    // The statements run before anything is written: a slow one holds no lock.
    QList<Outcome> outcomes;
    {
        // The runner lives only in this block, so it is gone before the write transaction starts
        // on the same database.
        ReadOnlyRunner runner(database, StatementTimeLimit);
        for (const Assignment& assignment : assignments) {
            try {
                Outcome outcome{assignment.assignment, assignment.alert};
                const Variant value = runner.scalar(assignment.indicator, userParameter(assignment.indicator, userId));
                // The cut to 255 characters touches the stored text only; holdsSomething tests the
                // whole value.
                outcome.value = value.isEmptyOrNull() ? QString() : value.toString(FormatSettings::argentine()).left(255);
                // An alert without a detail statement still has its indicator's value stored, but
                // gets no execution.
                outcome.show = holdsSomething(value) && !assignment.detail.isEmpty();
                if (outcome.show)
                    outcome.result = ResultText(
                        runner.select(assignment.detail, userParameter(assignment.detail, userId), MaxDetailRows));
                // Reached only when both statements succeeded; after a failure the alert has no
                // outcome, and its stored value and execution stay as they were.
                outcomes.append(outcome);
            } catch (const Exception& error) {
                ServerLog(u"La alerta %1 (%2) no pudo evaluarse para el usuario %3: %4"_qs.arg(assignment.alert)
                              .arg(assignment.description)
                              .arg(userId)
                              .arg(error.message()));
            }
        }
    }
    // Taken once, so that all rows of this run carry the same day even if midnight passes
    // meanwhile.
    const QString today = SqlDialect::dateText(TDateTime::today());
    database.writeTransaction([&] {
        for (const Outcome& outcome : outcomes) {
            database.exec(u"UPDATE PC_USR_ALERT SET VALOR = ? WHERE PC_USR_ALERT_ID = ?"_qs,
                          {outcome.value.isEmpty() ? QVariant() : QVariant(outcome.value), outcome.assignment});
            // An execution stored earlier in the day stays when the indicator no longer holds
            // anything.
            if (!outcome.show)
                continue;
            const QVariantList day{outcome.alert, userId, today};
            // The count includes executions already read, so a read one prevents a second insert;
            // the update then passes over it through its FEC_LEIDO condition.
            if (database
                    .scalar(u"SELECT COUNT(*) FROM ALERTAS_DET WHERE ALERTA_ID = ? AND USR_ID = ? AND FEC_INI = ?"_qs,
                            day)
                    .toInt()
                == 0)
                database.exec(u"INSERT INTO ALERTAS_DET (ALERTA_ID, USR_ID, FEC_INI, RESULT) VALUES (?, ?, ?, ?)"_qs,
                              {outcome.alert, userId, today, outcome.result});
            else
                database.exec(u"UPDATE ALERTAS_DET SET RESULT = ? WHERE ALERTA_ID = ? AND USR_ID = ? AND FEC_INI = ? "
                              "AND FEC_LEIDO IS NULL"_qs,
                              {outcome.result, outcome.alert, userId, today});
        }
    });
}

void EvaluateAll(Database& database)
{
    // The ids are collected first, so the query is finished before EvaluateUser runs its own
    // queries and transaction.
    QList<int> users;
    database.select(u"SELECT DISTINCT p.USR_ID FROM PC_USR_ALERT p JOIN USUARIOS u ON u.USR_ID = p.USR_ID "
                    "WHERE p.ENABLED = 'S' AND %1 ORDER BY p.USR_ID"_qs.arg(ActiveUserCondition(u"u"_qs)),
                    {ActiveUserMoment()}, [&](const QSqlQuery& row) { users.append(row.value(0).toInt()); });
    for (int user : users)
        EvaluateUser(database, user);
}

// A negative number becomes 0.
void SetIntervalMinutes(int minutes) { intervalMinutes = std::max(0, minutes); }

int IntervalMinutes() { return intervalMinutes; }

} // namespace AlertRuns

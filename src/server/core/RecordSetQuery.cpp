/*
 * Prepares the SQL of record sets and turns the rows a query returned into an encoded packet. On
 * the text side, a default query with one "?" can be built, and "?" markers can be replaced by a
 * named parameter. On the row side, result columns carry no declared type, so each field is worked
 * out from the values found in it before the rows are copied.
 */
#include "server/core/RecordSetQuery.h"

#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ReadOnlyRunner.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

// Copies the text piece by piece and replaces only the "?" that are real markers: in "A = '?' AND
// CONJ_ID = ?" the quoted one stays and the last becomes :CONJ_ID. Every marker gets the same
// name, so one value serves them all.
QString NamedSetQuery(const QString& sql)
{
    QString result;
    // Each replacement adds 7 characters, so the spare 16 cover two markers before the text has to
    // grow.
    result.reserve(sql.size() + 16);
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A quoted piece is copied whole, and one that is never closed runs to the end. A doubled
        // quote needs no special case: 'a''b?' is read as two adjacent pieces, 'a' and 'b?'.
        // Setting i to stop - 1 lets the loop's own increment land on the next unread character.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            result += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            result += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(u"*/"_qs, i + 2);
            const qsizetype stop = end < 0 ? sql.size() : end + 2;
            result += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == u'?') {
            result += u":CONJ_ID"_qs;
        } else {
            result += c;
        }
    }
    return result;
}

QString DefaultSetQuery(const QString& table, const QString& key)
{
    // Table and key are pasted in as identifiers, since names cannot be bound as values. CLIENTES
    // with CLI_ID selects CLIENTES.CLI_ID AS ID and then all the table's columns, for the rows
    // whose key is listed in the set.
    return u"    SELECT \r\n"
           "           %1.%2 AS ID, \r\n"
           "           %1.* \r\n"
           "    FROM %1 \r\n"
           "    WHERE %2 IN (\r\n"
           "          SELECT ID \r\n"
           "            FROM CONJUNTOSDET \r\n"
           "           WHERE CONJUNTOSDET.CONJ_ID = ?)"_qs.arg(table, key);
}

namespace RecordSetQueryDetail {

// SQLite keeps dates as text ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS.zzz"): a
// column of nothing else is sent as dates, as PostgreSQL's would be.
std::optional<TDateTime> storedDate(const Variant& value)
{
    static const QRegularExpression shape(
        u"^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,3}))?)?$"_qs);
    if (value.type() != VarType::String)
        return std::nullopt;
    const QRegularExpressionMatch match = shape.match(value.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const auto part = [&](int n) { return match.captured(n).toInt(); };
    // The pattern checks digits only, so a text such as 2024-02-30 gets this far and is refused
    // here.
    const QDate day(part(1), part(2), part(3));
    if (!day.isValid())
        return std::nullopt;
    // Groups that did not match read as 0, so a plain date becomes midnight. The fraction is
    // padded on the right: ".5" becomes "500", that is 500 milliseconds and not 5.
    return TDateTime::encodeDateTime(part(1), part(2), part(3), part(4), part(5), part(6),
                                     match.captured(7).leftJustified(3, u'0').toInt());
}

// One non-empty value that is not a date makes the whole column text. Empty values are skipped,
// and a column with nothing else is no date column. A single text longer than 10 characters, the
// length of a plain date, is enough to set withTime.
bool isDateColumn(const QList<VariantArray>& rows, int column, bool& withTime)
{
    withTime = false;
    bool any = false;
    for (const VariantArray& row : rows) {
        if (row[column].isEmptyOrNull())
            continue;
        const std::optional<TDateTime> date = storedDate(row[column]);
        if (!date)
            return false;
        any = true;
        withTime = withTime || row[column].toString().size() > 10;
    }
    return any;
}

FieldDesc fieldOf(const QString& name, const QList<VariantArray>& rows, int column)
{
    FieldDesc field;
    field.name = name.toUpper();
    field.type = ftString;
    field.flags = 0;
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [column](const VariantArray& row) { return !row[column].isEmptyOrNull(); });
    // The first non-empty value decides the type; a column without one is treated as text.
    switch (first == rows.end() ? VarType::String : (*first)[column].type()) {
    case VarType::Boolean:
        field.type = ftBoolean;
        break;
    case VarType::Integer:
        field.type = ftInteger;
        break;
    case VarType::Int64:
        field.type = ftLargeint;
        break;
    case VarType::Double:
        field.type = ftFloat;
        break;
    case VarType::Currency:
        field.type = ftBCD;
        field.precision = 19;
        field.scale = 4;
        break;
    case VarType::DateTime:
        field.type = ftDateTime;
        break;
    case VarType::Bytes:
        field.type = ftBlob;
        break;
    default: {
        bool withTime = false;
        if (isDateColumn(rows, column, withTime)) {
            field.type = withTime ? ftDateTime : ftDate;
            break;
        }
        // Starts at 1 so that an entirely empty column still gets a usable size.
        int longest = 1;
        for (const VariantArray& row : rows)
            if (!row[column].isEmptyOrNull())
                longest = std::max<int>(longest, int(row[column].toString().size()));
        field.size = longest;
        break;
    }
    }
    return field;
}

} // namespace RecordSetQueryDetail

QByteArray ReadOnlyRowsPacket(const ReadOnlyRows& rows)
{
    // Fields are settled before any row is stored, because text sizes and the choice of date type
    // depend on all the rows.
    FieldDescs fields;
    for (int column = 0; column < rows.columns.size(); ++column)
        fields.append(RecordSetQueryDetail::fieldOf(rows.columns[column], rows.rows, column));
    DataPacket packet;
    packet.levels.append(PacketLevel{RecordStore(fields), -1, -1, {}});
    // The reference points into the list of levels, so it is taken after the append; adding
    // another level later could leave it dangling.
    RecordStore& store = packet.levels[0].store;
    // Cells are converted to the type chosen for their column. Dates held as text are parsed again
    // here, since the earlier check kept only its verdict and not the values.
    for (const VariantArray& row : rows.rows) {
        const RecordStore::RowId id = store.appendRow();
        for (int column = 0; column < fields.size(); ++column) {
            if (row[column].isEmptyOrNull())
                store.setNull(id, column);
            else if (fields[column].type == ftString)
                store.setValue(id, column, row[column].toString());
            else if ((fields[column].type == ftDate || fields[column].type == ftDateTime)
                     && row[column].type() == VarType::String)
                store.setValue(id, column, Variant(*RecordSetQueryDetail::storedDate(row[column])));
            else
                store.setValue(id, column, row[column]);
        }
    }
    return encodePacket(packet);
}

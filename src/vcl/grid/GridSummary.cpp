/*
 * Computes one summary over rows of a dataset and turns it into the text of a footer.
 * ComputeSummary checks the kind against the field's type, then visits the rows through the record
 * switch, counting each and feeding the values that are not null to an Accumulator. The
 * Accumulator reads the field of whichever record is switched in, so its add() belongs inside a
 * visit. SummaryText then picks the format by kind, field type and the type the value is held in.
 */
#include "vcl/grid/GridSummary.h"

#include "common/Currency.h"
#include "midas/DataSetErrors.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "common/FormatStrings.h"

#include <optional>

namespace GridSummaryUnit {

bool IsSummableType(TFieldType type)
{
    switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftAutoInc:
        return true;
    default:
        return false;
    }
}

// Dates and times can be compared but not added up, so they join the numbers for minimum and
// maximum only.
bool IsOrderedType(TFieldType type)
{
    return IsSummableType(type) || type == ftDate || type == ftTime || type == ftDateTime;
}

bool IsMoney(TFieldType type) { return type == ftCurrency || type == ftBCD; }
bool IsWhole(TFieldType type) { return IsIntegerFieldType(type); }
bool IsDate(TFieldType type) { return type == ftDate || type == ftTime || type == ftDateTime; }

QString KindName(TcxSummaryKind kind)
{
    switch (kind) {
    case TcxSummaryKind::skSum:
        return QStringLiteral("la suma");
    case TcxSummaryKind::skAverage:
        return QStringLiteral("el promedio");
    case TcxSummaryKind::skMin:
        return QStringLiteral("el mínimo");
    case TcxSummaryKind::skMax:
        return QStringLiteral("el máximo");
    default:
        // Count and none are allowed for every type, so they never raise the error these names are
        // made for.
        return QStringLiteral("el resumen");
    }
}

// Walks the values of one field, adding them up in the type they have.
class Accumulator
{
public:
    // The field is kept by reference and must outlive the accumulator. Type and kind are fixed
    // here, so one run fills at most one of the four optionals.
    Accumulator(const TField& field, TcxSummaryKind kind) : m_field(field), m_type(field.DataType()), m_kind(kind) {}

    // Expects a value that is not null. Count leaves at once, so a text field being counted is
    // never read as a number.
    void add()
    {
        if (m_kind == TcxSummaryKind::skCount)
            return;
        if (IsMoney(m_type))
            addValue(m_field.AsCurrency(), m_money);
        else if (IsWhole(m_type))
            addValue(m_field.AsLargeInt(), m_whole);
        else if (IsDate(m_type))
            addOrdered(m_field.AsDateTime(), m_date);
        else
            addValue(static_cast<long double>(m_field.AsFloat()), m_real);
    }

    // counted divides the average; valued tells whether a real value was seen. The values 10, null
    // and 20 with nulls counted give counted 3 and valued 2: sum 30, average 10. With nulls
    // ignored counted is 2 and the average 15.
    Variant result(int counted, int valued) const
    {
        switch (m_kind) {
        case TcxSummaryKind::skCount:
            return Variant(counted);
        case TcxSummaryKind::skSum:
            if (valued == 0)
                return Variant::null();
            return total();
        case TcxSummaryKind::skAverage:
            if (counted == 0)
                return Variant::null();
            // With nothing but nulls counted as rows no total was ever started; value_or supplies
            // the zero, so three nulls average 0.
            if (IsMoney(m_type))
                return Variant(m_money.value_or(Currency()) / qint64(counted));
            // Divided as long double to keep the fraction: 1 and 2 average 1.5, not 1.
            if (IsWhole(m_type))
                return Variant(double(static_cast<long double>(m_whole.value_or(0)) / counted));
            return Variant(double(m_real.value_or(0) / counted));
        case TcxSummaryKind::skMin:
        case TcxSummaryKind::skMax:
            if (valued == 0)
                return Variant::null();
            // valued above 0 means add() has run, so m_date holds a value here.
            if (IsDate(m_type))
                return Variant(*m_date);
            return total();
        case TcxSummaryKind::skNone:
            break;
        }
        return Variant::null();
    }

private:
    template <class T>
    void addValue(T value, std::optional<T>& into)
    {
        if (m_kind == TcxSummaryKind::skSum || m_kind == TcxSummaryKind::skAverage)
            into = into.value_or(T{}) + value;
        else
            addOrdered(value, into);
    }

    template <class T>
    void addOrdered(T value, std::optional<T>& into)
    {
        // The first value is taken as it is; after that only a strictly smaller or larger one
        // replaces it. Both directions use the less-than operator, the only comparison a type
        // needs.
        if (!into || (m_kind == TcxSummaryKind::skMin ? value < *into : *into < value))
            into = value;
    }

    Variant total() const
    {
        if (IsMoney(m_type))
            return Variant(m_money.value_or(Currency()));
        if (IsWhole(m_type))
            return Variant(m_whole.value_or(0));
        return Variant(double(m_real.value_or(0)));
    }

    const TField& m_field;
    TFieldType m_type;
    TcxSummaryKind m_kind;
    std::optional<Currency> m_money;
    std::optional<qint64> m_whole;
    std::optional<long double> m_real;
    std::optional<TDateTime> m_date;
};

} // namespace GridSummaryUnit

bool SummaryKindAllowed(TFieldType type, TcxSummaryKind kind)
{
    switch (kind) {
    case TcxSummaryKind::skCount:
    case TcxSummaryKind::skNone:
        return true;
    case TcxSummaryKind::skMin:
    case TcxSummaryKind::skMax:
        return GridSummaryUnit::IsOrderedType(type);
    case TcxSummaryKind::skSum:
    case TcxSummaryKind::skAverage:
        return GridSummaryUnit::IsSummableType(type);
    }
    return false;
}

Variant ComputeSummary(TClientDataSet& dataSet, const TField& field, TcxSummaryKind kind, bool ignoreNulls,
                       const std::vector<int>* rows, bool withRowBeingInserted)
{
    if (kind == TcxSummaryKind::skNone)
        return Variant::null();
    if (!SummaryKindAllowed(field.DataType(), kind))
        RaiseDataSetError(QStringLiteral("No se puede calcular %1 del campo '%2'")
                              .arg(GridSummaryUnit::KindName(kind), field.DisplayLabel()));
    GridSummaryUnit::Accumulator accumulator(field, kind);
    int counted = 0;
    int valued = 0;
    // Runs with the wanted record switched in. A null can raise counted but never valued.
    const auto count = [&] {
        if (field.IsNull()) {
            if (!ignoreNulls)
                ++counted;
            return;
        }
        ++counted;
        ++valued;
        accumulator.add();
    };
    const auto visit = [&](int position) { dataSet.withRecord(position, count); };
    // An empty list differs from no list: it visits no row, so a count gives 0 and the other kinds
    // null.
    if (rows) {
        for (int position : *rows)
            visit(position);
    } else {
        const int rowCount = dataSet.RecordCount();
        for (int position = 0; position < rowCount; ++position)
            visit(position);
    }
    // The row being inserted is the active record.
    if (withRowBeingInserted && dataSet.State() == dsInsert)
        count();
    return accumulator.result(counted, valued);
}

QString SummaryKindCaption(TcxSummaryKind kind)
{
    switch (kind) {
    case TcxSummaryKind::skSum:
        return QStringLiteral("Suma");
    case TcxSummaryKind::skMin:
        return QStringLiteral("Mínimo");
    case TcxSummaryKind::skMax:
        return QStringLiteral("Máximo");
    case TcxSummaryKind::skCount:
        return QStringLiteral("Contar");
    case TcxSummaryKind::skAverage:
        return QStringLiteral("Promedio");
    case TcxSummaryKind::skNone:
        break;
    }
    return {};
}

QString SummaryText(const TField& field, TcxSummaryKind kind, const Variant& value, const QString& ownFormat)
{
    if (value.isEmptyOrNull() || kind == TcxSummaryKind::skNone)
        return {};
    // Before the formats are looked at: a number of rows must not be shown as money or as a date.
    if (kind == TcxSummaryKind::skCount)
        return QString::number(value.toInt());
    const TFieldType type = field.DataType();
    const QString& format = ownFormat.isEmpty() ? field.DisplayFormat() : ownFormat;
    if (GridSummaryUnit::IsDate(type)) {
        const QString dateFormat = !format.isEmpty() ? format
                                   : type == ftDate  ? QStringLiteral("ddddd")
                                   : type == ftTime  ? QStringLiteral("tt")
                                                     : QStringLiteral("c");
        return FormatDateTime(dateFormat, value.toDateTime());
    }
    // Decided by how the value is held, not by the field: a Currency goes to its formatter without
    // passing through a double.
    if (value.type() == VarType::Currency)
        return FormatCurr(format, value.toCurrency());
    return FormatFloat(format, static_cast<long double>(value.toDouble()));
}

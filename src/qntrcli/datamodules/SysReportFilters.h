#pragma once

#include "common/DateTime.h"
#include "common/Variables.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the system-report routines share: each turns the filters of the bag
// into parameters, conditions and an order of its datasets, shows the report
// and leaves the datasets closed, also when a step fails.
namespace MDRSysReportsUnit {

inline constexpr bool Kept = false;     // sent even when its value is empty
inline constexpr bool WhenGiven = true; // dropped when its value is empty

// A name the bag lacks reads as unassigned: 0, the empty text, the zero date.
inline Variant given(const TVariables& vars, const char* name)
{
    const QString key = QString::fromLatin1(name);
    return vars.IndexOf(key) < 0 ? Variant() : vars.GetValue(key);
}

inline bool isGiven(const TVariables& vars, const char* name)
{
    const Variant value = given(vars, name);
    return !value.isEmptyOrNull() && !(value.type() == VarType::DateTime && value.toDateTime().value() == 0);
}

// The integer of the bag, or fallback when the bag holds none.
inline int integer(const TVariables& vars, const char* name, int fallback = 0)
{
    const Variant value = given(vars, name);
    return value.isEmptyOrNull() ? fallback : value.toInt();
}

inline TDateTime date(const TVariables& vars, const char* name)
{
    const Variant value = given(vars, name);
    return value.isEmptyOrNull() ? TDateTime() : value.toDateTime();
}

// The period as the caller gave its two ends.
inline Variant period(const TVariables& vars, const char* from = "FEC_DESDE", const char* to = "FEC_HASTA")
{
    return Variant::arrayOf({given(vars, from), given(vars, to)});
}

// Closed with its conditions and order cleared: the state a routine starts from.
inline void reset(TFBClientDataSet& dataSet)
{
    dataSet.Close();
    dataSet.ClearConditions();
    dataSet.ClearOrderBy();
}

// The clerk's sort expression as one ascending entry; none when empty.
inline void orderByChoice(TFBClientDataSet& dataSet, const TVariables& vars)
{
    const Variant order = given(vars, "FIELD_ORDER");
    if (!order.isEmptyOrNull() && !order.toString().trimmed().isEmpty())
        dataSet.AddOrderBy(order.toString(), false);
}

// Closes the dataset on every way out of a routine.
class ClosedAfter
{
public:
    explicit ClosedAfter(TFBClientDataSet& dataSet) : m_dataSet(dataSet) {}
    ~ClosedAfter() { m_dataSet.Close(); }
    ClosedAfter(const ClosedAfter&) = delete;
    ClosedAfter& operator=(const ClosedAfter&) = delete;

private:
    TFBClientDataSet& m_dataSet;
};

// The server's rows come read-only; a routine that writes into its client
// copy (a balance, a split) opens them while it lives.
class WritableRows
{
public:
    explicit WritableRows(TClientDataSet& dataSet) : m_dataSet(dataSet), m_readOnly(dataSet.ReadOnly())
    {
        m_dataSet.SetReadOnly(false);
        for (int i = 0; i < m_dataSet.FieldCount(); ++i)
            if (TField* field = m_dataSet.Fields(i); field->ReadOnly()) {
                field->SetReadOnly(false);
                m_fields.append(field);
            }
    }
    ~WritableRows()
    {
        if (m_dataSet.Active())
            m_dataSet.MergeChangeLog();
        for (TField* field : m_fields)
            field->SetReadOnly(true);
        m_dataSet.SetReadOnly(m_readOnly);
    }
    WritableRows(const WritableRows&) = delete;
    WritableRows& operator=(const WritableRows&) = delete;

private:
    TClientDataSet& m_dataSet;
    bool m_readOnly;
    QList<TField*> m_fields;
};

inline const QStringList Period{QStringLiteral("FEC_DESDE"), QStringLiteral("FEC_HASTA")};

} // namespace MDRSysReportsUnit

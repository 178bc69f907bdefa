/*
 * Keeps an ordered list of named values, looked up by a linear scan in IndexOf, which GetValue and
 * SetValue share. Reading an unknown name gives Null, while writing one appends an item through
 * Add.
 */
#include "common/Variables.h"

#include "common/QntrAssert.h"

void TVariable::Assign(const TVariable& Source)
{
    Name = Source.Name;
    Value = Source.Value;
}

TVariables::TVariables() = default;

TVariables::~TVariables() = default;

TVariable& TVariables::Add()
{
    m_items.push_back(std::make_unique<TVariable>());
    return *m_items.back();
}

TVariable& TVariables::GetItem(int Index)
{
    // Shares the const overload's range check; the cast only removes the const added on this same
    // line.
    return const_cast<TVariable&>(static_cast<const TVariables*>(this)->GetItem(Index));
}

const TVariable& TVariables::GetItem(int Index) const
{
    QNTR_ASSERT(Index >= 0 && Index < Count(),
                QStringLiteral("TVariables: índice fuera de rango (%1)").arg(Index));
    return *m_items[size_t(Index)];
}

int TVariables::Count() const { return int(m_items.size()); }

void TVariables::Clear() { m_items.clear(); }

int TVariables::IndexOf(const QString& Name) const
{
    // Add and Assign do not check for duplicate names; the earliest match wins.
    for (size_t index = 0; index < m_items.size(); ++index) {
        if (QString::compare(m_items[index]->Name, Name, Qt::CaseInsensitive) == 0)
            return int(index);
    }
    return -1;
}

Variant TVariables::GetValue(const QString& Name) const
{
    const int index = IndexOf(Name);
    return index < 0 ? Variant::null() : m_items[size_t(index)]->Value;
}

void TVariables::SetValue(const QString& Name, const Variant& Value)
{
    const int index = IndexOf(Name);
    if (index >= 0) {
        // Only the value changes, so setting "TOTAL" on an item named "Total" keeps "Total".
        m_items[size_t(index)]->Value = Value;
        return;
    }
    TVariable& item = Add();
    item.Name = Name;
    item.Value = Value;
}

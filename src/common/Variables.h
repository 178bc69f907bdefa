#pragma once

#include "common/Variant.h"

#include <QString>

#include <memory>
#include <vector>

// One named value of a TVariables bag.
class TVariable
{
public:
    QString Name;
    Variant Value = Variant::null();

    void Assign(const TVariable& Source);
};

// A bag of named values (report variables, definition properties, imported
// fields...). Names are compared without regard to case; items keep the order
// in which they were added and the spelling they were first given.
class TVariables
{
public:
    TVariables();
    TVariables(const TVariables&) = delete;
    TVariables& operator=(const TVariables&) = delete;
    virtual ~TVariables();

    // A new item at the end, with an empty name and a Null value.
    TVariable& Add();
    // Raises EAssertionFailed for an index outside 0 .. Count() - 1.
    TVariable& GetItem(int Index);
    const TVariable& GetItem(int Index) const;
    int Count() const;
    void Clear();

    // -1 when no item has that name.
    int IndexOf(const QString& Name) const;
    // Null when no item has that name.
    Variant GetValue(const QString& Name) const;
    // Changes the item of that name, or adds one at the end.
    void SetValue(const QString& Name, const Variant& Value);

private:
    // Items are referenced from outside: each keeps its address while others are added.
    std::vector<std::unique_ptr<TVariable>> m_items;
};

#pragma once

#include "packet/DataPacket.h"
#include "common/FieldTypes.h"

#include <QString>

#include <memory>
#include <vector>

class TFieldDefs;

// The definition of a column for CreateDataSet; a nested-dataset column
// holds the definitions of its rows in ChildDefs.
class TFieldDef
{
public:
    TFieldDef(const QString& name, TFieldType dataType, int size, bool required);
    ~TFieldDef();

    QString Name;
    TFieldType DataType;
    int Size;
    int Precision = 0;
    bool Required;
    TFieldDefs& ChildDefs();
    const TFieldDefs* childDefs() const { return m_childDefs.get(); }

private:
    std::unique_ptr<TFieldDefs> m_childDefs;
};

class TFieldDefs
{
public:
    TFieldDef& Add(const QString& name, TFieldType dataType, int size = 0, bool required = false);
    int Count() const { return int(m_items.size()); }
    TFieldDef& Items(int index) { return *m_items[size_t(index)]; }
    const TFieldDef& Items(int index) const { return *m_items[size_t(index)]; }
    // Case-insensitive; nullptr when absent.
    const TFieldDef* Find(const QString& name) const;
    void Clear() { m_items.clear(); }

    // An empty packet with these columns, nested definitions as further levels.
    DataPacket toEmptyPacket() const;

private:
    std::vector<std::unique_ptr<TFieldDef>> m_items;
};

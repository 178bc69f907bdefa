#pragma once

#include "common/FieldTypes.h"

#include <QList>
#include <QString>

// Provider flags and field properties that travel with a packet's metadata.
enum FieldFlag : quint32 {
    ffKey = 0x01,         // part of the key
    ffInUpdate = 0x02,    // written back on apply
    ffInWhere = 0x04,     // identifies the row on apply
    ffRequired = 0x08,
    ffReadOnly = 0x10,
    ffHidden = 0x20,      // not visible in grids
    ffInternalCalc = 0x40, // computed when a row is fetched and when it is posted
    ffNotReturned = 0x80   // shown to the client only: neither written nor read by a rule, so a delta leaves it out
};

enum class FieldAlignment : quint8 { Default, Left, Right, Center };

struct FieldDesc
{
    QString name;
    TFieldType type = ftUnknown;
    int size = 0;      // characters of a text, bytes of a fixed binary
    int precision = 0; // digits of a BCD
    int scale = 0;     // decimals of a BCD
    quint32 flags = ffInUpdate | ffInWhere;
    QString displayLabel;
    QString displayFormat;
    QString editFormat;
    FieldAlignment alignment = FieldAlignment::Default;
    int childLevel = -1; // ftDataSet: the packet level that holds its rows

    bool has(FieldFlag flag) const { return (flags & flag) != 0; }
    void set(FieldFlag flag, bool on) { flags = on ? (flags | flag) : (flags & ~quint32(flag)); }
    bool operator==(const FieldDesc&) const = default;
};

using FieldDescs = QList<FieldDesc>;

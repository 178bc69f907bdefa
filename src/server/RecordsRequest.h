#pragma once

#include "common/Variant.h"

#include <QList>
#include <QString>

struct ProviderDecl;

// Condition operators of the request envelope, with the codes clients send.
enum ConditionOperator : int {
    opEqual = 1,
    opNotEqual = 2,
    opGreater = 3,
    opLess = 4,
    opGreaterOrEqual = 5,
    opLessOrEqual = 6,
    opStartsWith = 7,
    opEndsWith = 8,
    opContains = 9,
    opAllWords = 10, // every blank-separated word of the value occurs in the field
    opBetween = 11,
    opInList = 12,
    opNotInList = 13,
    opIsNull = 14,
    opIsNotNull = 15,
};

struct RecordCondition
{
    int column = -1; // index into the provider's columns
    Variant value;
    int op = opEqual;
};

struct RecordOrder
{
    int column = -1;
    bool descending = false;
};

// A records request's envelope, checked against the provider's declared
// names: [["SID", id], ["OffsetRow", offset, size] or Unassigned,
// conditions, orders, caller data]. The lists are kept as they came so the
// reply can echo them.
struct RecordsRequest
{
    bool hasEnvelope = false;
    QString sessionId;
    bool paged = false;
    int offset = 0;
    int packetSize = -1; // rows wanted; -1 all
    QList<RecordCondition> conditions;
    QList<RecordOrder> orders;
    Variant envelope;

    // Raises EProviderError in Spanish for an envelope of another shape, a
    // name the provider does not declare as filterable or orderable, or an
    // operator outside 1..15. An Unassigned envelope is a request without one.
    static RecordsRequest read(const ProviderDecl& provider, const Variant& envelope);

    // The envelope the reply carries: the same session id, conditions, orders
    // and caller data, and the paging element with the offset the packet
    // started at (the client adds the rows it received).
    Variant replyEnvelope() const;
};

// The declared column a request names, by field name or by its select
// expression (ignoring case); -1 when none.
int FindProviderColumn(const ProviderDecl& provider, const QString& name);

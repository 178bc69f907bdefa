#pragma once

#include "common/Variant.h"

#include <QByteArray>
#include <QHash>
#include <QList>

struct ProviderDecl;
struct RecordsRequest;

// Where each paged read of a connection stopped: the offset its next packet
// starts at and the order values of the last row sent. A request for that
// offset continues with a seek on those values, which costs the same at row
// 1,000,000 as at row 50, where OFFSET would walk every row before it.
class PageCursors
{
public:
    struct Cursor
    {
        qint64 nextOffset = 0;
        QList<Variant> lastRow; // one value per ProviderOrderTerms
    };

    // The read a request names: its provider, parameters, conditions and
    // orders. Empty when it cannot be told apart (no seek then).
    static QByteArray readKey(const ProviderDecl& provider, const Variant& params, const RecordsRequest& request);

    // The cursor a request continues, or null when it starts elsewhere.
    const Cursor* find(const QByteArray& key, qint64 offset) const;
    void remember(const QByteArray& key, Cursor cursor);

private:
    QHash<QByteArray, Cursor> m_cursors;
};

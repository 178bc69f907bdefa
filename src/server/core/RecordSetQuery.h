#pragma once

#include <QByteArray>
#include <QString>

struct ReadOnlyRows;

// A record set's stored query marks its set with "?": the text with each
// such mark (outside quotes and comments) named ":CONJ_ID", for the
// read-only runner, which binds by name.
QString NamedSetQuery(const QString& sql);

// The default query of a set over table, whose key is key, in the layout
// the set dialog's help shows.
QString DefaultSetQuery(const QString& table, const QString& key);

// A data packet of whatever columns a stored query returned: each field's
// type from the column's first value that is not Null (text when all are).
QByteArray ReadOnlyRowsPacket(const ReadOnlyRows& rows);

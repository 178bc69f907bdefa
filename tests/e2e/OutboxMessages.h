#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The messages the server left in its mail outbox, as whatever delivers mail
// would take them.
namespace OutboxMessages {

// The outbox's message files (.eml), oldest first.
QStringList Files(const QString& folder);
// The first PDF attached to a message file; empty when it has none.
QByteArray PdfAttachment(const QString& messageFile);

} // namespace OutboxMessages

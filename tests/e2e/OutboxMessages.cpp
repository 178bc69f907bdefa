/*
 * Finds messages by file name and reads them with plain string searches, which is enough to reach
 * the PDF a mail carries.
 */
#include "OutboxMessages.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace OutboxMessages {

QStringList Files(const QString& folder)
{
    QStringList files;
    const QDir outbox(folder);
    // The list is sorted by name, so it runs oldest first only while file names sort by time.
    for (const QString& name : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name))
        files.append(outbox.filePath(name));
    return files;
}

QByteArray PdfAttachment(const QString& messageFile)
{
    QFile file(messageFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Latin-1 maps each byte to one character, so turning a part back into bytes loses nothing.
    const QString message = QString::fromLatin1(file.readAll());
    const QRegularExpressionMatch boundary =
        QRegularExpression(QStringLiteral("boundary=\"([^\"]+)\"")).match(message);
    if (!boundary.hasMatch())
        return {};
    for (const QString& part : message.split(QStringLiteral("--") + boundary.captured(1))) {
        const qsizetype bodyStart = part.indexOf(QStringLiteral("\r\n\r\n"));
        if (bodyStart < 0 || !part.left(bodyStart).contains(QStringLiteral("Content-Type: application/pdf")))
            continue;
        // The 4 skips the two CRLFs that end the headers; fromBase64 passes over the line breaks
        // inside the body.
        return QByteArray::fromBase64(part.mid(bodyStart + 4).toLatin1());
    }
    return {};
}

} // namespace OutboxMessages

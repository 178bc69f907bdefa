/*
 * Keeps an import's messages in memory and writes them out together as UTF-8 text.
 */
#include "qntrcli/files/ImportLog.h"

#include "qntrcli/files/qnImports.h"

#include <QSaveFile>

void ImportLog::AddRecord(int LineNumber, const QString& Key, const QString& Message)
{
    m_lines.append(QStringLiteral("Línea %1: %2 : %3").arg(LineNumber).arg(Key, Message));
}

void ImportLog::Save(const QString& FileName) const
{
    QSaveFile file(FileName);
    const QString failed = QStringLiteral("No se pudo escribir el registro de importación \"%1\".").arg(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EImportError(failed);
    file.write((m_lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    // QSaveFile remembers a failed write, so this check covers it too, and the old file then stays
    // as it was.
    if (!file.commit())
        throw EImportError(failed);
}

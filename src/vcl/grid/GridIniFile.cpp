/*
 * Reads, changes and writes INI text through an ordered list of sections, each with an ordered
 * list of keys. Lookups go through a linear search that ignores case, and the first match wins.
 * Changes stay in memory until Save is called.
 */
#include "vcl/grid/GridIniFile.h"

#include "common/Exceptions.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

void GridIniFile::Load(const QString& fileName)
{
    // Cleared before the file is opened, so a failed load does not keep the previous contents.
    m_sections.clear();
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("No se puede leer el archivo %1: %2").arg(fileName, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Splitting at the line feed leaves the CR of a CR LF ending on the line; trimming removes
        // it. Comment lines are skipped here and so do not come back on Save.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            m_sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Position 0 means an empty key name, and a key before the first section has nowhere to
        // go; both raise.
        if (equals <= 0 || m_sections.isEmpty())
            throw Exception(QStringLiteral("El archivo %1 tiene una línea no válida (línea %2): %3")
                                .arg(fileName)
                                .arg(i + 1)
                                .arg(line));
        // Only the first equals sign separates, so "a=b=c" gives key a with value "b=c". Spaces
        // around key and value are lost.
        m_sections.last().second.append({line.left(equals).trimmed(), line.mid(equals + 1).trimmed()});
    }
}

void GridIniFile::Save(const QString& fileName) const
{
    QString text;
    for (const auto& [section, keys] : m_sections) {
        text += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        for (const auto& [key, value] : keys)
            text += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        throw Exception(QStringLiteral("No se puede escribir el archivo %1: %2").arg(fileName, file.errorString()));
}

int GridIniFile::indexOf(const QString& section) const
{
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].first.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString GridIniFile::Value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const int index = indexOf(section);
    if (index < 0)
        return defaultValue;
    // A key that exists with an empty value returns that empty text, not the default.
    for (const auto& [name, value] : m_sections[index].second) {
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return defaultValue;
}

bool GridIniFile::BoolValue(const QString& section, const QString& key, bool defaultValue) const
{
    // Any number but zero is true; a word such as "yes" is no number and gives the default.
    return IntValue(section, key, defaultValue ? 1 : 0) != 0;
}

int GridIniFile::IntValue(const QString& section, const QString& key, int defaultValue) const
{
    bool valid = false;
    // A missing key reads as empty text, which toInt rejects, so it ends in the default like any
    // malformed number.
    const int value = Value(section, key).toInt(&valid);
    return valid ? value : defaultValue;
}

void GridIniFile::SetValue(const QString& section, const QString& key, const QString& value)
{
    int index = indexOf(section);
    if (index < 0) {
        m_sections.append({section, {}});
        index = int(m_sections.size()) - 1;
    }
    Keys& keys = m_sections[index].second;
    for (auto& [name, old] : keys) {
        if (name.compare(key, Qt::CaseInsensitive) == 0) {
            // Only the value is replaced: the key keeps its place and the spelling it already had.
            old = value;
            return;
        }
    }
    keys.append({key, value});
}

void GridIniFile::EraseSection(const QString& section)
{
    // An unknown section is left without error.
    const int index = indexOf(section);
    if (index >= 0)
        m_sections.removeAt(index);
}

QList<QString> GridIniFile::SectionsStartingWith(const QString& prefix) const
{
    // The names are copies, so a caller can erase sections while going through the list.
    QList<QString> names;
    for (const auto& section : m_sections) {
        if (section.first.startsWith(prefix, Qt::CaseInsensitive))
            names.append(section.first);
    }
    return names;
}

/*
 * Reads the whole file once in the constructor, decodes it and parses it into one hash from
 * section and key to value. The read methods only look that hash up, so later changes to the file
 * are not seen. The integer and boolean readers build on ReadString, which lets a missing key and
 * unusable text end in the same default.
 */
#include "qntrcli/core/IniFile.h"

#include "common/Conversions.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

namespace IniFileUnit {

// Files written by Windows tools are often in the ANSI code page, not UTF-8.
QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Latin-1 gives every byte a character, so this fallback cannot fail.
    return QString::fromLatin1(bytes);
}

QString unquoted(const QString& value)
{
    // The size check keeps a lone quote from counting as its own pair. Only one outer pair goes,
    // and both ends must match.
    if (value.size() >= 2 && value.front() == value.back() && (value.front() == u'"' || value.front() == u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace IniFileUnit

TIniFile::TIniFile(const QString& FileName)
    : m_fileName(FileName)
{
    QFile file(FileName);
    if (file.open(QIODevice::ReadOnly))
        parse(IniFileUnit::decode(file.readAll()));
}

void TIniFile::parse(const QString& text)
{
    QString section;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (QString line : lines) {
        if (line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // For "[LOCAL]" the bracket is at 6, so 5 characters are taken. Without a closing
            // bracket the rest of the line is the name.
            section = (end < 0 ? line.mid(1) : line.mid(1, end - 1)).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines with no "=" and those with nothing before it. The first "=" splits, so a
        // value may contain more.
        if (equals <= 0)
            continue;
        const QString key = keyOf(section, line.left(equals).trimmed());
        // The first of two equal keys counts, as Windows reads them.
        if (!m_values.contains(key))
            m_values.insert(key, IniFileUnit::unquoted(line.mid(equals + 1).trimmed()));
    }
}

QString TIniFile::keyOf(const QString& Section, const QString& Ident)
{
    // The line break cannot occur in a parsed name, so section "a" with key "bc" stays apart from
    // "ab" with "c".
    return Section.toCaseFolded() + u'\n' + Ident.toCaseFolded();
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    return m_values.contains(keyOf(Section, Ident));
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const
{
    return m_values.value(keyOf(Section, Ident), Default);
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const
{
    return StrToIntDef(ReadString(Section, Ident, QString()), Default);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

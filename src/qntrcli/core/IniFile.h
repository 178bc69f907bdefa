#pragma once

#include <QHash>
#include <QString>

// A settings file in the Windows INI layout, read once and never written.
// Sections and keys ignore case; values are taken as written, so a path such
// as "..\cache\" keeps its backslashes (QSettings would read them as escapes).
// A missing or unreadable file reads as empty: every key gives its default.
class TIniFile
{
public:
    explicit TIniFile(const QString& FileName);

    const QString& FileName() const { return m_fileName; }
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // A key written with nothing after "=" reads as empty, not as the default.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // Text that is not a whole number gives the default.
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    // Any whole number but 0 is true; other text gives the default.
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;

private:
    void parse(const QString& text);
    static QString keyOf(const QString& Section, const QString& Ident);

    QString m_fileName;
    QHash<QString, QString> m_values;
};

#pragma once

#include <QList>
#include <QPair>
#include <QString>

// An INI file held in memory in the order it was read or written, so that a
// section keeps its keys in the order they were written (QSettings sorts them).
class GridIniFile
{
public:
    using Keys = QList<QPair<QString, QString>>;

    // A missing file reads as empty; a line that is neither a section, a
    // key=value pair, a comment nor blank raises naming its number.
    void Load(const QString& fileName);
    // Writes the whole file at once (a failure leaves the old file).
    void Save(const QString& fileName) const;

    bool HasSection(const QString& section) const { return indexOf(section) >= 0; }
    QString Value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    bool BoolValue(const QString& section, const QString& key, bool defaultValue) const;
    int IntValue(const QString& section, const QString& key, int defaultValue) const;
    // Appends the key at the end of its section when new.
    void SetValue(const QString& section, const QString& key, const QString& value);
    void EraseSection(const QString& section);
    // Sections whose names start with prefix, in file order.
    QList<QString> SectionsStartingWith(const QString& prefix) const;

private:
    int indexOf(const QString& section) const;

    QList<QPair<QString, Keys>> m_sections;
};

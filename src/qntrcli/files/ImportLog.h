#pragma once

#include <QString>
#include <QStringList>

// The log of an import: one line per refused record, "Línea n: key : message",
// n being the record's line in the file (a sheet's row as the spreadsheet
// numbers it). Written to disk only when something was logged.
class ImportLog
{
public:
    // LineNumber is the reader's LineNumber() of the record.
    void AddRecord(int LineNumber, const QString& Key, const QString& Message);
    // A line of its own, such as the server's refusal of the final save.
    void Add(const QString& Line) { m_lines.append(Line); }
    void Clear() { m_lines.clear(); }
    bool IsEmpty() const { return m_lines.isEmpty(); }
    const QStringList& Lines() const { return m_lines; }

    // Replaces FileName with the lines, each ended by CR LF; raises in
    // Spanish when it cannot be written.
    void Save(const QString& FileName) const;

private:
    QStringList m_lines;
};

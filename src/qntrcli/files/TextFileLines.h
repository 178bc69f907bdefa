#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringView>

// The lines of a text file read one at a time, so that a file of any length
// holds only the line in hand. Lines end at CR LF, LF or CR; a final line
// without an end counts too. The text is UTF-8 when the whole file is valid
// UTF-8 (a leading byte-order mark skipped), else Windows-1252, the code page
// the other parties' programs write. A line longer than MaxLineBytes is not
// kept: it comes back empty with LineTooLong() set, so that a file with no
// line ends holds no more than the cap and the reader names the line.
class TextFileLines
{
public:
    static constexpr qsizetype MaxLineBytes = 1024 * 1024;

    // Reads the file once to count its lines and choose its encoding; raises
    // EFilerError in Spanish when it cannot be read or is no text of one
    // byte a character (UTF-16, a line holding a NUL byte).
    void Open(const QString& FileName);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }

    int LineCount() const { return m_lineCount; }
    bool IsUtf8() const { return m_utf8; }
    // Back to the first line.
    void Rewind();
    // False at the end of the file.
    bool ReadLine(QString& Line);
    // The line ReadLine gave last was over the cap and came back empty.
    bool LineTooLong() const { return m_tooLong; }

private:
    // The view is valid until the next call; a line over the cap comes as
    // an empty view with m_tooLong set.
    bool nextRawLine(QByteArrayView& line);
    bool fill();
    // Drops the rest of a line over the cap, up to its end.
    void skipLine();

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    int m_lineCount = 0;
    bool m_utf8 = true;
    bool m_tooLong = false;
    qint64 m_start = 0; // past the byte-order mark
};

// Windows-1252 bytes as text (the five bytes it leaves undefined keep their value).
QString FromWindows1252(QByteArrayView Bytes);
// Where the first character of Text lies that Windows-1252 cannot hold; -1
// when it holds them all.
qsizetype FirstNonWindows1252(QStringView Text);
// Text as Windows-1252 bytes, the inverse of FromWindows1252. A character
// it cannot hold raises EConvertError in Spanish: callers that can name the
// field it came from check with FirstNonWindows1252 first.
QByteArray ToWindows1252(QStringView Text);
bool IsValidUtf8(QByteArrayView Bytes);

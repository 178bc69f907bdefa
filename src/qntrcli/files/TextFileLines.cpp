/*
 * Reads a text file line by line, ended by LF, CR or CR LF, and decodes it as UTF-8 or
 * Windows-1252. Open goes through the whole file once to count lines, refuse null bytes and settle
 * the encoding, then rewinds so that ReadLine starts at the first line. Both passes use
 * nextRawLine, which cuts lines out of a buffer that fill() tops up. Its views point into that
 * buffer and hold only until the next call.
 */
#include "qntrcli/files/TextFileLines.h"

#include "qntrcli/files/qnFileReader.h"

#include <cstring>

namespace TextFileLinesUnit {

constexpr qint64 ChunkSize = 64 * 1024;

// Windows-1252 bytes 0x80..0x9F; the rest is Latin-1.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte of a character, -1 for one Windows-1252 cannot hold.
int windows1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    // The position in the table gives the byte: U+20AC is entry 0, hence 0x80.
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace TextFileLinesUnit

QString FromWindows1252(QByteArrayView Bytes)
{
    // Each byte gives exactly one character, so the loop fills the uninitialized text completely.
    QString text(Bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(TextFileLinesUnit::HighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

// Finds the character that ToWindows1252 would raise on, so a caller can check a text beforehand.
qsizetype FirstNonWindows1252(QStringView Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i)
        if (TextFileLinesUnit::windows1252Byte(Text[i].unicode()) < 0)
            return i;
    return -1;
}

// Raises on the first character that does not fit. One beyond U+FFFF arrives as two surrogates,
// neither of which has a byte, so it is refused too.
QByteArray ToWindows1252(QStringView Text)
{
    QByteArray bytes(Text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : Text) {
        const int b = TextFileLinesUnit::windows1252Byte(c.unicode());
        if (b < 0)
            throw EConvertError(QStringLiteral("El carácter \"%1\" (U+%2) no se puede escribir en Windows-1252.")
                                    .arg(c)
                                    .arg(c.unicode(), 4, 16, QLatin1Char('0')));
        *out++ = static_cast<char>(b);
    }
    return bytes;
}

bool IsValidUtf8(QByteArrayView Bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(Bytes.data());
    const auto* end = p + Bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        // Lead bytes start at C2 because C0 and C1 could only begin overlong forms; 80 to BF are
        // continuation bytes and cannot lead.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
            cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end is invalid: for E2 82 alone, more is 2 and only 2 bytes
        // remain where 3 are needed.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

void TextFileLines::Open(const QString& FileName)
{
    Close();
    m_file.setFileName(FileName);
    if (!m_file.open(QIODevice::ReadOnly))
        throw EFilerError(QStringLiteral("No se puede abrir el archivo \"%1\": %2.").arg(FileName, m_file.errorString()));
    // A sheet saved as "Unicode text" is UTF-16: read byte by byte, every
    // key and amount would fail its line without the clerk knowing why.
    const QByteArray start = m_file.peek(3);
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF")) {
        Close();
        throw EFilerError(QStringLiteral("El archivo \"%1\" está en UTF-16: guárdelo como texto (ANSI o UTF-8) "
                                         "e impórtelo de nuevo.")
                              .arg(FileName));
    }
    // Rewind() seeks to this offset, so a byte order mark does not become part of the first line.
    m_start = start == QByteArrayView("\xEF\xBB\xBF") ? 3 : 0;
    Rewind();
    m_lineCount = 0;
    // Assumed until a line disproves it. One invalid line makes the whole file Windows-1252, since
    // a file has one encoding.
    m_utf8 = true;
    QByteArrayView line;
    while (nextRawLine(line)) {
        ++m_lineCount;
        if (line.contains('\0')) {
            // Close() resets m_lineCount, so the number is saved for the message first.
            const int number = m_lineCount;
            Close();
            throw EFilerError(QStringLiteral("La línea %1 del archivo \"%2\" tiene caracteres nulos: no es un "
                                             "archivo de texto (ANSI o UTF-8).")
                                  .arg(number)
                                  .arg(FileName));
        }
        if (m_utf8 && !m_tooLong && !IsValidUtf8(line))
            m_utf8 = false;
    }
    Rewind();
}

void TextFileLines::Close()
{
    m_file.close();
    m_buffer = QByteArray();
    m_pos = 0;
    m_atEnd = false;
    m_tooLong = false;
    m_lineCount = 0;
}

// Leaves m_lineCount and m_utf8 alone, so that what Open learned in its first pass holds for the
// reading pass.
void TextFileLines::Rewind()
{
    m_file.seek(m_start);
    m_buffer.clear();
    m_pos = 0;
    m_atEnd = false;
    m_tooLong = false;
}

// A line over the limit still returns true, with an empty Line and m_tooLong set; false means the
// end of the file.
bool TextFileLines::ReadLine(QString& Line)
{
    QByteArrayView bytes;
    if (!nextRawLine(bytes))
        return false;
    Line = m_utf8 ? QString::fromUtf8(bytes.data(), bytes.size()) : FromWindows1252(bytes);
    return true;
}

bool TextFileLines::fill()
{
    if (m_atEnd)
        return false;
    // Keep the unread part; the buffer never holds much more than a chunk and a line.
    m_buffer.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_buffer.size();
    m_buffer.resize(kept + TextFileLinesUnit::ChunkSize);
    const qint64 read = m_file.read(m_buffer.data() + kept, TextFileLinesUnit::ChunkSize);
    if (read < 0)
        throw EFilerError(QStringLiteral("Error al leer el archivo \"%1\": %2.").arg(m_file.fileName(), m_file.errorString()));
    // Trims the buffer to what was really read: 100 bytes kept and 500 read leave 600.
    m_buffer.resize(kept + read);
    if (read == 0)
        m_atEnd = true;
    return read > 0;
}

bool TextFileLines::nextRawLine(QByteArrayView& line)
{
    m_tooLong = false;
    qsizetype scanned = 0; // bytes of the line in hand already known to hold no line end
    for (;;) {
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype i = m_pos + scanned;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        // Checked before more is read, so a file without line ends cannot make the buffer grow
        // without limit.
        if (i - m_pos > MaxLineBytes) {
            m_pos = i;
            skipLine();
            m_tooLong = true;
            line = QByteArrayView();
            return true;
        }
        // A CR at the end of the buffer may be the first half of a CR LF.
        const bool needMore = i == size || (data[i] == '\r' && i + 1 == size);
        if (needMore && !m_atEnd) {
            // Counted from m_pos because fill() moves the unread bytes to the front, which makes i
            // itself stale. The bytes already searched are not searched again.
            scanned = i - m_pos;
            fill();
            continue;
        }
        // A last line without a line end still counts, while a final line end adds no empty line:
        // "a\nb" and "a\nb\n" both give two lines.
        if (i == size) {
            if (m_pos >= size)
                return false;
            line = QByteArrayView(data + m_pos, size - m_pos);
            m_pos = size;
            return true;
        }
        line = QByteArrayView(data + m_pos, i - m_pos);
        qsizetype next = i + 1;
        if (data[i] == '\r' && next < size && data[next] == '\n')
            ++next;
        m_pos = next;
        return true;
    }
}

void TextFileLines::skipLine()
{
    for (;;) {
        const char* data = m_buffer.constData();
        const qsizetype size = m_buffer.size();
        qsizetype i = m_pos;
        while (i < size && data[i] != '\n' && data[i] != '\r')
            ++i;
        if (i == size || (data[i] == '\r' && i + 1 == size && !m_atEnd)) {
            // Nothing of the line is kept while its end is sought.
            m_pos = i;
            // When the data ran out with no line end, the line ends with the file. If a CR was the
            // last byte, the loop goes round once more and, with m_atEnd now set, accepts it as
            // the line end.
            if (!fill() && i == size)
                return;
            continue;
        }
        m_pos = i + 1;
        if (data[i] == '\r' && m_pos < size && data[m_pos] == '\n')
            ++m_pos;
        return;
    }
}

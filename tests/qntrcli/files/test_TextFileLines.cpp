#include "qntrcli/files/TextFileLines.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace TextFileLinesTests {

// Every byte comes back as it was read: the files we write are read by the
// same parties whose files we read.
TEST(Windows1252, EveryByteRoundTripsAndOtherCharactersAreRefused)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = FromWindows1252(all);
    EXPECT_EQ(FirstNonWindows1252(text), -1);
    EXPECT_EQ(ToWindows1252(text), all);
    EXPECT_EQ(ToWindows1252(u"Peña €"_qs), QByteArray("Pe\xF1" "a \x80"));

    const struct
    {
        QString text;
        qsizetype at;
    } cases[] = {
        {u"abc→"_qs, 3},
        {u"\u0080"_qs, 0}, // the control character, not the euro sign that byte holds
        {u"Ω"_qs, 0},
        {u"ok 😀"_qs, 3},
    };
    for (const auto& [value, at] : cases) {
        EXPECT_EQ(FirstNonWindows1252(value), at) << value.toStdString();
        EXPECT_THROW(ToWindows1252(value), EConvertError) << value.toStdString();
    }
}

// A line over the cap comes back empty and flagged, wherever it ends and
// however it is cut across the reader's chunks; the lines around it and the
// count stay right.
TEST(TextFileLines, ALineOverTheCapIsFlaggedAndSkipped)
{
    const QByteArray longLine(TextFileLines::MaxLineBytes + 1, 'x');
    const QByteArray atCap(TextFileLines::MaxLineBytes, 'y');
    const struct
    {
        QByteArray content;
        QStringList lines; // "!" for a line over the cap
    } cases[] = {
        {"a\r\n" + longLine + "\r\nb\r\n", {u"a"_qs, u"!"_qs, u"b"_qs}},
        {longLine + "\n" + atCap, {u"!"_qs, QString::fromLatin1(atCap)}},
        {"a\r" + longLine + longLine + "\rb", {u"a"_qs, u"!"_qs, u"b"_qs}},
        {"\xD1" + longLine + "\r\n\xD1", {u"!"_qs, u"Ñ"_qs}}, // Windows-1252 all the same
        {"a\n" + longLine, {u"a"_qs, u"!"_qs}},
    };
    QTemporaryDir folder;
    for (const auto& [content, expected] : cases) {
        const QString name = folder.filePath(u"lines.txt"_qs);
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        TextFileLines lines;
        lines.Open(name);
        EXPECT_EQ(lines.LineCount(), expected.size());
        QStringList read;
        QString line;
        while (lines.ReadLine(line))
            read.append(lines.LineTooLong() ? u"!"_qs : line);
        EXPECT_EQ(read, expected);
    }
}

// A file of two bytes a character (a sheet saved as "Unicode text") is
// refused at once, named, instead of giving lines of NUL-split keys.
TEST(TextFileLines, AFileThatIsNoOneByteTextIsRefused)
{
    const QString utf16 = u"COD;IMPORTE\r\nA1;10,00\r\n"_qs;
    QByteArray littleEndian("\xFF\xFE");
    QByteArray bigEndian("\xFE\xFF");
    QByteArray withoutMark;
    for (const QChar c : utf16) {
        littleEndian += char(c.unicode() & 0xFF);
        littleEndian += char(c.unicode() >> 8);
        bigEndian += char(c.unicode() >> 8);
        bigEndian += char(c.unicode() & 0xFF);
        withoutMark += char(c.unicode() & 0xFF);
        withoutMark += char(c.unicode() >> 8);
    }
    QTemporaryDir folder;
    const QString name = folder.filePath(u"rendicion.txt"_qs);
    const QString isUtf16 = u"El archivo \"%1\" está en UTF-16: guárdelo como texto (ANSI o UTF-8) e impórtelo de nuevo."_qs.arg(name);
    const struct
    {
        QByteArray content;
        QString refusal;
    } cases[] = {
        {littleEndian, isUtf16},
        {bigEndian, isUtf16},
        {withoutMark, u"La línea 1 del archivo \"%1\" tiene caracteres nulos: no es un archivo de texto (ANSI o UTF-8)."_qs.arg(name)},
        {QByteArray("A1;10,00\r\nB2;\0\r\n", 17), u"La línea 2 del archivo \"%1\" tiene caracteres nulos: no es un archivo de texto (ANSI o UTF-8)."_qs.arg(name)},
    };
    for (const auto& [content, refusal] : cases) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        TextFileLines lines;
        try {
            lines.Open(name);
            ADD_FAILURE() << "opened " << content.toHex().toStdString();
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), refusal);
        }
        EXPECT_FALSE(lines.IsOpen());
    }
}

} // namespace TextFileLinesTests

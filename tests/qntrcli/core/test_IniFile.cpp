/*
 * Checks how TIniFile reads INI texts: quoting, case, duplicates, defaults and encodings. Each
 * test hands raw bytes to read, which saves them in a temporary folder and opens them by name, so
 * marks, line ends and encoding reach the parser unchanged.
 */
#include "qntrcli/core/IniFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace IniFileTest {

struct IniFileFixture : ::testing::Test
{
    // Uses EXPECT because gtest's ASSERT macros need a function returning void.
    TIniFile read(const QByteArray& text)
    {
        const QString name = folder.filePath(u"prueba.ini"_qs);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closing flushes the text before TIniFile opens the same name.
        file.close();
        return TIniFile(name);
    }

    QTemporaryDir folder;
};

TEST_F(IniFileFixture, WindowsPathsKeepTheirBackslashes)
{
    // The UTF-8 mark must not hide the first section, and the backslash before the closing quote
    // is no escape.
    const TIniFile ini = read("\xEF\xBB\xBF[SETUP]\r\nCache=..\\cache\\\r\nPDF=\"C:\\Comprobantes PDF\\\"\r\n");
    EXPECT_EQ(ini.ReadString(u"SETUP"_qs, u"Cache"_qs, {}), u"..\\cache\\"_qs);
    EXPECT_EQ(ini.ReadString(u"SETUP"_qs, u"PDF"_qs, {}), u"C:\\Comprobantes PDF\\"_qs);
}

TEST_F(IniFileFixture, NamesIgnoreCaseAndTheFirstOfTwoKeysCounts)
{
    // Blanks around names and values are dropped, and a line starting with ; is a comment.
    const TIniFile ini = read("[Socket]\n  address = 10.0.0.1  \nADDRESS=10.0.0.2\n; Port=99\n[SETUP]\nConnType=SOCKET\n");
    EXPECT_EQ(ini.ReadString(u"SOCKET"_qs, u"Address"_qs, {}), u"10.0.0.1"_qs);
    EXPECT_FALSE(ini.ValueExists(u"SOCKET"_qs, u"Port"_qs));
    EXPECT_FALSE(ini.ValueExists(u"SETUP"_qs, u"Address"_qs));
    EXPECT_EQ(ini.ReadString(u"setup"_qs, u"conntype"_qs, {}), u"SOCKET"_qs);
}

TEST_F(IniFileFixture, EmptyValuesMissingKeysAndNumbers)
{
    const TIniFile ini = read("[S]\nVacio=\nPuerto=2500\nMalo=abc\nSi=1\nNo=0\nTexto=true\n");
    EXPECT_EQ(ini.ReadString(u"S"_qs, u"Vacio"_qs, u"defecto"_qs), u""_qs);
    EXPECT_EQ(ini.ReadString(u"S"_qs, u"Falta"_qs, u"defecto"_qs), u"defecto"_qs);
    EXPECT_EQ(ini.ReadInteger(u"S"_qs, u"Puerto"_qs, 211), 2500);
    // Text that is no number, the empty one included, gives the default.
    EXPECT_EQ(ini.ReadInteger(u"S"_qs, u"Malo"_qs, 211), 211);
    EXPECT_EQ(ini.ReadInteger(u"S"_qs, u"Vacio"_qs, 211), 211);
    EXPECT_TRUE(ini.ReadBool(u"S"_qs, u"Si"_qs, false));
    EXPECT_FALSE(ini.ReadBool(u"S"_qs, u"No"_qs, true));
    EXPECT_FALSE(ini.ReadBool(u"S"_qs, u"Texto"_qs, false));
    EXPECT_TRUE(ini.ReadBool(u"S"_qs, u"Falta"_qs, true));
}

TEST_F(IniFileFixture, AMissingFileGivesEveryDefault)
{
    const TIniFile ini(folder.filePath(u"no-existe.ini"_qs));
    EXPECT_EQ(ini.ReadString(u"SETUP"_qs, u"ConnType"_qs, u"x"_qs), u"x"_qs);
}

TEST_F(IniFileFixture, AnsiTextIsReadAsLatin1)
{
    // The byte F3 is ó in Latin-1 and can't stand before an n in UTF-8.
    const TIniFile ini = read("[SETUP]\nPDF=C:\\Facturaci\xF3n\n");
    EXPECT_EQ(ini.ReadString(u"SETUP"_qs, u"PDF"_qs, {}), u"C:\\Facturación"_qs);
}

} // namespace IniFileTest

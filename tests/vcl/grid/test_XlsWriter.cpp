/*
 * Writes workbooks with XlsWriter and reads them back with FreeXL, a separate library, so that the
 * writer is not checked against its own idea of the format. One book is large and one tiny, since
 * the compound file around the sheet is laid out differently at both ends. The last test asks for
 * cells and texts just past the limits.
 */
#include "vcl/grid/XlsWriter.h"

#include "common/Exceptions.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <freexl.h>
#include <gtest/gtest.h>

namespace XlsWriterTest {

// Opens the file with FreeXL on its first sheet; closed on destruction.
class FreeXlBook
{
public:
    explicit FreeXlBook(const QString& fileName)
    {
        // The sheet is selected only if the file opened; opened is true when both steps worked.
        opened = freexl_open(fileName.toUtf8().constData(), &handle) == FREEXL_OK &&
                 freexl_select_active_worksheet(handle, 0) == FREEXL_OK;
    }
    ~FreeXlBook()
    {
        // The handle stays null until freexl_open sets it, and then there is nothing to close.
        if (handle)
            freexl_close(handle);
    }
    QString text(unsigned int row, unsigned short column) const
    {
        FreeXL_CellValue cell;
        // FreeXL has two types for text, one for strings from the shared table. A failed read or a
        // cell of another type gives a marker, so the comparison fails with something readable
        // instead of using an unset pointer.
        if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK ||
            (cell.type != FREEXL_CELL_TEXT && cell.type != FREEXL_CELL_SST_TEXT))
            return QStringLiteral("<no text>");
        return QString::fromUtf8(cell.value.text_value);
    }

    const void* handle = nullptr;
    bool opened = false;
};

TEST(XlsWriter, ABookLargerThanTheHeadersFatListReadsBack)
{
    // Over 109 FAT sectors (about 7 MB) the compound file needs DIFAT sectors.
    XlsWriter sheet;
    const int rows = 1000;
    // The letter changes from row to row and repeats after 26, so neighbouring rows that got mixed
    // up would show. Row 999 holds the letter l, as 999 % 26 is 11.
    for (int row = 0; row < rows; ++row)
        sheet.AddText(row, 0, QString(XlsWriter::MaxTextLength, QChar(u'a' + row % 26)));
    sheet.AddText(rows, 1, QStringLiteral("último ñandú"));
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("grande.xls"));
    sheet.Save(fileName);
    // 109 FAT sectors of 128 entries, each entry standing for a sector of 512 bytes, cover
    // 7,143,424 bytes. A smaller file would not reach the case this test is for, so it stops here.
    ASSERT_GT(QFileInfo(fileName).size(), 109 * 128 * 512);
    // Declared after the folder and so destroyed before it: the file is closed by the time the
    // folder is removed.
    FreeXlBook book(fileName);
    ASSERT_TRUE(book.opened);
    EXPECT_EQ(book.text(0, 0), QString(XlsWriter::MaxTextLength, QLatin1Char('a')));
    EXPECT_EQ(book.text(999, 0), QString(XlsWriter::MaxTextLength, QChar(u'a' + 999 % 26)));
    EXPECT_EQ(book.text(rows, 1), QStringLiteral("último ñandú"));
}

TEST(XlsWriter, ASmallBookIsPaddedOutOfTheMiniStream)
{
    XlsWriter sheet;
    // A single short text is far below 4096 bytes, the size under which a compound file keeps a
    // stream in its mini stream.
    sheet.AddText(0, 0, QStringLiteral("uno"));
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("chico.xls"));
    sheet.Save(fileName);
    FreeXlBook book(fileName);
    ASSERT_TRUE(book.opened);
    EXPECT_EQ(book.text(0, 0), QStringLiteral("uno"));
}

TEST(XlsWriter, WhatASheetCannotHoldIsRefused)
{
    XlsWriter sheet;
    // Rows and columns count from zero, so the maximum itself is the first index refused.
    EXPECT_THROW(sheet.AddNumber(XlsWriter::MaxRows, 0, 1.0), Exception);
    EXPECT_THROW(sheet.AddNumber(0, XlsWriter::MaxColumns, 1.0), Exception);
    // A text of exactly MaxTextLength is accepted in the large book above; one character more is
    // refused.
    EXPECT_THROW(sheet.AddText(0, 0, QString(XlsWriter::MaxTextLength + 1, QLatin1Char('x'))), Exception);
}

} // namespace XlsWriterTest

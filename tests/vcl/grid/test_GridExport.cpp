/*
 * Checks the text, HTML and spreadsheet exports of a grid and its clipboard copy against one
 * rearranged view. SetUp moves IMPORTE to the front and hides ACTIVO, so the expected results
 * follow the columns as shown, not the order of the dataset's fields. Exports go to a temporary
 * folder and are read back as bytes, or through FreeXL for the spreadsheet, while the copy is read
 * from the application's clipboard.
 */
#include "GridMenuFixture.h"
#include "vcl/grid/GridExport.h"

#include <QClipboard>
#include <QFile>
#include <QTemporaryDir>

#include <freexl.h>

namespace GridExportTest {

class GridExportTest : public GridMenuFixture
{
protected:
    void SetUp() override
    {
        GridMenuFixture::SetUp();
        // The clerk's view: IMPORTE first, ACTIVO hidden.
        const int importe = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
        // moveSection works on visual positions, so the column number is translated first; the
        // column numbers themselves stay as they were.
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(importe), 0);
        grid->SetColumnVisible(grid->ColumnByFieldName(QStringLiteral("ACTIVO")), false);
    }

    QByteArray readFile(const QString& fileName)
    {
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // Deleted with its contents when the fixture goes, so tests can reuse a file name without
    // meeting each other's files.
    QTemporaryDir folder;
};

TEST_F(GridExportTest, TextHoldsTheShownColumnsOfEveryRow)
{
    const QString fileName = folder.filePath(QStringLiteral("socios.txt"));
    // The name gets quotes of its own: in the file they are doubled and the whole value is wrapped
    // in quotes. The amounts are wrapped because their decimal comma is also the separator, while
    // Álvarez needs no quotes.
    table.First();
    table.Edit();
    field("NOMBRE")->SetAsString(QStringLiteral("Pérez \"Hijo\""));
    table.Post();
    ExportGridToText(fileName, *grid);
    EXPECT_EQ(readFile(fileName), QStringLiteral("IMPORTE,ID,NOMBRE\r\n"
                                                 "\"$ 10,00\",1,\"Pérez \"\"Hijo\"\"\"\r\n"
                                                 "\"$ 20,00\",2,Álvarez\r\n"
                                                 "\"$ 30,00\",3,Gómez\r\n"
                                                 "\"$ 40,00\",4,Díaz\r\n")
                                      .toUtf8());
}

// The row menu's items by tag: 1 a spreadsheet, 2 a web page, 3 a text file.
TEST_F(GridExportTest, TheMenusTagChoosesTheExport)
{
    const struct
    {
        int tag;
        // Comparing the first bytes is enough to tell the three formats apart.
        QByteArray start;
    } cases[] = {{1, QByteArray::fromHex("d0cf11e0")}, {2, "<"}, {3, "IMPORTE,ID,NOMBRE"}};
    for (const auto& [tag, start] : cases) {
        SCOPED_TRACE(tag);
        // The names carry no extension, so the tag alone can decide the format.
        const QString fileName = folder.filePath(QStringLiteral("socios%1").arg(tag));
        ExportGridAs(tag, fileName, *grid);
        EXPECT_TRUE(readFile(fileName).startsWith(start));
    }
}

TEST_F(GridExportTest, CopyTakesTheSelectedRows)
{
    grid->SetMultiSelect(true);
    // Row 3 is selected before row 1, yet the copy must give ID 2 before ID 4: the text follows
    // the grid's rows, not the order of selection.
    grid->selectRow(3);
    grid->selectionModel()->select(grid->DataController()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    CopyGridSelection(*grid);
    // Tabs separate the values, there is no heading line, and the last row ends in a line break
    // too.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("$ 20,00\t2\tÁlvarez\r\n$ 40,00\t4\tDíaz\r\n"));
}

TEST_F(GridExportTest, HtmlEscapesTheTexts)
{
    table.First();
    table.Edit();
    field("NOMBRE")->SetAsString(QStringLiteral("Pérez & <Hijos>"));
    table.Post();
    const QString fileName = folder.filePath(QStringLiteral("socios.htm"));
    ExportGridToHTML(fileName, *grid);
    const QString html = QString::fromUtf8(readFile(fileName));
    EXPECT_TRUE(html.contains(QStringLiteral("<tr><th>IMPORTE</th><th>ID</th><th>NOMBRE</th></tr>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>Pérez &amp; &lt;Hijos&gt;</td>")));
}

TEST_F(GridExportTest, ExcelCellsReadBackWithFreeXL)
{
    const QString fileName = folder.filePath(QStringLiteral("socios.xls"));
    ExportGridToExcel(fileName, *grid);
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(fileName.toUtf8().constData(), &handle), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
    // One heading row and four data rows; ACTIVO is hidden, which leaves three columns.
    EXPECT_EQ(rows, 5u);
    EXPECT_EQ(columns, 3u);
    // FreeXL reports a text either as stored in the cell or as taken from the shared string table,
    // and both count here. Another type gives an empty string, which fails the comparison.
    const auto text = [&](unsigned int row, unsigned short column) {
        FreeXL_CellValue cell;
        EXPECT_EQ(freexl_get_cell_value(handle, row, column, &cell), FREEXL_OK);
        return cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT
                   ? QString::fromUtf8(cell.value.text_value)
                   : QString();
    };
    // A whole amount may come back as an integer or as a double. A formatted text such as "$
    // 30,00" would fail, since the cells must hold real numbers.
    const auto number = [&](unsigned int row, unsigned short column) {
        FreeXL_CellValue cell;
        EXPECT_EQ(freexl_get_cell_value(handle, row, column, &cell), FREEXL_OK);
        if (cell.type == FREEXL_CELL_INT)
            return double(cell.value.int_value);
        EXPECT_EQ(cell.type, FREEXL_CELL_DOUBLE);
        return cell.value.double_value;
    };
    EXPECT_EQ(text(0, 0), QStringLiteral("IMPORTE"));
    EXPECT_EQ(text(0, 2), QStringLiteral("NOMBRE"));
    EXPECT_EQ(text(2, 2), QStringLiteral("Álvarez"));
    EXPECT_EQ(text(4, 2), QStringLiteral("Díaz"));
    // Row 0 holds the headings, so row 3 is the third record, with 30 in the leading IMPORTE
    // column.
    EXPECT_DOUBLE_EQ(number(3, 0), 30.0);
    EXPECT_DOUBLE_EQ(number(4, 1), 4.0);
    freexl_close(handle);
}

} // namespace GridExportTest

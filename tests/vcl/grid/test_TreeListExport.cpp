/*
 * Exports the tree to a text file and to an Excel file, then reads each file back to check it.
 * Both hold a heading row followed by the nodes, parents before their children.
 */
#include "TreeMenuFixture.h"
#include "vcl/grid/TreeListExport.h"

#include <QFile>
#include <QTemporaryDir>

#include <freexl.h>

namespace TreeListExportTest {

class TreeListExportTest : public TreeMenuFixture
{
protected:
    // Removes the folder and the exported files when the fixture is destroyed, after the test body
    // has finished with them.
    QTemporaryDir folder;
};

TEST_F(TreeListExportTest, TextHoldsEveryNodeParentsFirstWhateverIsCollapsed)
{
    tree->FullCollapse();
    // With the ID column hidden only NOMBRE is left, so each line of the file is a single name.
    tree->setColumnHidden(0, true);
    const QString fileName = folder.filePath(QStringLiteral("cuentas.txt"));
    ExportTreeListToText(fileName, *tree);
    QFile file(fileName);
    // Opened without the Text flag, so the line ends reach the test as the \r\n pairs that were
    // written.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("NOMBRE\r\nActivo\r\nCaja\r\nCaja chica\r\nBancos\r\nPasivo\r\n")))
        << text.toStdString();
    // One line end per record and one for the heading, which shows that no collapsed node was left
    // out.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), table.RecordCount() + 1);
}

TEST_F(TreeListExportTest, ExcelKeepsNumbersAsNumbers)
{
    const QString fileName = folder.filePath(QStringLiteral("cuentas.xls"));
    ExportTreeListToExcel(fileName, *tree);
    const void* handle = nullptr;
    ASSERT_EQ(freexl_open(fileName.toUtf8().constData(), &handle), FREEXL_OK);
    ASSERT_EQ(freexl_select_active_worksheet(handle, 0), FREEXL_OK);
    unsigned int rows = 0;
    unsigned short columns = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(handle, &rows, &columns), FREEXL_OK);
    EXPECT_EQ(rows, unsigned(table.RecordCount() + 1));
    EXPECT_EQ(columns, 2u);
    FreeXL_CellValue cell;
    // Row 0 is the heading, and the nodes follow as 1, 2, 4, so row 3 holds node 4 with its ID in
    // column 0 and its name in column 1.
    ASSERT_EQ(freexl_get_cell_value(handle, 3, 0, &cell), FREEXL_OK);
    // FreeXL may report a whole number as an integer or as a double. Either will do, but a number
    // stored as text fails here.
    ASSERT_TRUE(cell.type == FREEXL_CELL_INT || cell.type == FREEXL_CELL_DOUBLE);
    EXPECT_DOUBLE_EQ(cell.type == FREEXL_CELL_INT ? double(cell.value.int_value) : cell.value.double_value, 4.0)
        << "the third node is 4 Caja chica";
    ASSERT_EQ(freexl_get_cell_value(handle, 3, 1, &cell), FREEXL_OK);
    EXPECT_EQ(QString::fromUtf8(cell.value.text_value), QStringLiteral("Caja chica"));
    freexl_close(handle);
}

} // namespace TreeListExportTest

/*
 * Checks that ExportFileName ends the chosen name with the extension that goes with the tag: 1
 * gives .xls, 2 gives .html and 3 gives .txt, whatever extension was typed.
 */
#include "vcl/grid/GridPopupMenuBase.h"

#include <QString>

#include <gtest/gtest.h>

namespace GridPopupMenuBaseTest {

TEST(GridPopupMenuBase, AnExportIsWrittenWithItsOwnExtension)
{
    struct Case
    {
        QString chosen;
        int tag;
        QString written;
    };
    // Just the last suffix is replaced, so socios.2024.htm keeps its .2024, and a name without a
    // suffix gains one.
    const Case cases[] = {
        {QStringLiteral("/tmp/grdBrowser.htm"), 2, QStringLiteral("/tmp/grdBrowser.html")},
        {QStringLiteral("/tmp/socios.2024.htm"), 2, QStringLiteral("/tmp/socios.2024.html")},
        {QStringLiteral("/tmp/grdBrowser.xls"), 1, QStringLiteral("/tmp/grdBrowser.xls")},
        {QStringLiteral("/tmp/lista.csv"), 3, QStringLiteral("/tmp/lista.txt")},
        {QStringLiteral("/tmp/lista"), 1, QStringLiteral("/tmp/lista.xls")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.chosen, c.tag), c.written) << c.chosen.toStdString();
}

} // namespace GridPopupMenuBaseTest

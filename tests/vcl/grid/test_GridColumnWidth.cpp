#include "vcl/grid/GridColumnWidth.h"

#include "GridFixture.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QFontMetrics>
#include <QHeaderView>

namespace GridColumnWidthTest {

class GridColumnWidthTest : public GridFixture
{
protected:
    void SetUp() override
    {
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOMBRE", ftString, 40);
        table.FieldDefs().Add("HABILITADO", ftString, 1);
        table.FieldDefs().Add("ALTA", ftDate);
        table.FieldDefs().Add("NOTA", ftString, 500);
        table.CreateDataSet();
        field("HABILITADO")->SetDisplayLabel(QStringLiteral("Habilitado para operar"));
        table.Append();
        field("ID")->SetAsInteger(1);
        table.Post();
        source.SetDataSet(&table);
        view.SetDataSource(&source);
        view.CreateAllItems();
    }
    int widthOf(const char* fieldName) const
    {
        return view.columnWidth(view.DataController()->ColumnOfField(QString::fromLatin1(fieldName)));
    }
    int textWidth(const QString& text) const { return view.fontMetrics().horizontalAdvance(text); }

    GridTableView view;
};

TEST_F(GridColumnWidthTest, ColumnsFitTheirFieldsLongestValueOrTheirTitle)
{
    // The widest values each field can hold are shown whole.
    EXPECT_GT(widthOf("ID"), textWidth(QStringLiteral("-2147483648")));
    EXPECT_GT(widthOf("ALTA"), textWidth(QStringLiteral("00/00/0000")));
    EXPECT_GT(widthOf("NOMBRE"), textWidth(QString(40, u'0')));
    EXPECT_GT(widthOf("NOMBRE"), widthOf("ID"));
    // A one-letter field keeps its long title readable.
    const QFontMetrics header = view.horizontalHeader()->fontMetrics();
    EXPECT_GT(widthOf("HABILITADO"), header.horizontalAdvance(u"Habilitado para operar"_qs));
    // A long text does not take the whole screen.
    EXPECT_LT(widthOf("NOTA"), textWidth(QString(100, u'0')));
}

TEST_F(GridColumnWidthTest, AWidthTheUserSetSurvivesARefresh)
{
    const int column = view.DataController()->ColumnOfField(u"NOMBRE"_qs);
    view.horizontalHeader()->resizeSection(column, 77);
    const Variant rows = table.Data();
    table.Close();
    table.SetData(rows);
    EXPECT_EQ(view.columnWidth(column), 77);
}

} // namespace GridColumnWidthTest

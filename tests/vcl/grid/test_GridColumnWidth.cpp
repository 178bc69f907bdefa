/*
 * Checks how wide a grid's columns become, given the field's type and size, its title, the texts
 * of the rows, a width set by hand and the room in the viewport. FitColumnWidths and
 * ShareColumnWidths are tested with tables of plain numbers. The other tests build a dataset,
 * connect it through a TDataSource to a GridTableView, call CreateAllItems and measure the
 * columns. Text limits come from font metrics read at run time, so they follow whatever font the
 * machine has.
 */
#include "vcl/grid/GridColumnWidth.h"

#include "GridFixture.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QScrollBar>
#include <QStyleOptionViewItem>

#include <vector>

namespace GridColumnWidthTest {

class GridColumnWidthTest : public GridFixture
{
protected:
    // The fields cover the cases that pull a width apart: a short type, a text of middling size,
    // one letter under a long title, and a text far too long to show whole. The label is set
    // before CreateAllItems, so the title is known when the columns are made.
    void SetUp() override
    {
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOMBRE", ftString, 40);
        table.FieldDefs().Add("HABILITADO", ftString, 1);
        table.FieldDefs().Add("ALTA", ftDate);
        table.FieldDefs().Add("NOTA", ftString, 500);
        table.FieldDefs().Add("IMPORTE", ftCurrency);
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

    // As a member of the derived class it is destroyed before the members of GridFixture, so the
    // view goes before the data it shows.
    GridTableView view;
};

TEST_F(GridColumnWidthTest, ColumnsFitTheirFieldsLongestValueOrTheirTitle)
{
    // The widest values each field can hold are shown whole.
    EXPECT_GT(widthOf("ID"), textWidth(QStringLiteral("-2147483648")));
    EXPECT_GT(widthOf("ALTA"), textWidth(QStringLiteral("00/00/0000")));
    EXPECT_GT(widthOf("NOMBRE"), textWidth(QString(40, u'0')));
    EXPECT_GT(widthOf("NOMBRE"), widthOf("ID"));
    EXPECT_GT(widthOf("IMPORTE"), textWidth(QStringLiteral("$ 99.999.999,99")));
    // A one-letter field keeps its long title readable.
    const QFontMetrics header = view.horizontalHeader()->fontMetrics();
    EXPECT_GT(widthOf("HABILITADO"), header.horizontalAdvance(u"Habilitado para operar"_qs));
    // A long text does not take the whole screen.
    EXPECT_LT(widthOf("NOTA"), textWidth(QString(100, u'0')));
}

TEST_F(GridColumnWidthTest, AWidthTheUserSetSurvivesARefresh)
{
    // The column is looked up by field name, so the test does not depend on the order of the
    // columns.
    const int column = view.DataController()->ColumnOfField(u"NOMBRE"_qs);
    view.horizontalHeader()->resizeSection(column, 77);
    // The rows are copied out before Close and loaded again after it, which is how a refresh
    // reaches the grid: the dataset closes and opens under a view that stays alive.
    const Variant rows = table.Data();
    table.Close();
    table.SetData(rows);
    EXPECT_EQ(view.columnWidth(column), 77);
}

// Columns named to fit their rows take their texts' width when rows are
// listed, with room for a row that turns bold later; one the clerk sized
// keeps its width.
TEST_F(GridColumnWidthTest, NamedColumnsTakeTheirTextsWidthWhenRowsAreListed)
{
    // Five times 24 characters make 120, which fits the field's 500 but is wider than the column's
    // width without rows.
    const QString note = u"Factura B 0003-00000012 "_qs.repeated(5);
    QFont bold = view.font();
    bold.setBold(true);
    const int boldWidth = QFontMetrics(bold).horizontalAdvance(note);
    // If the font had no wider bold, the check on boldWidth below would prove nothing about the
    // room kept for bold rows, so the test stops here.
    ASSERT_GT(boldWidth, textWidth(note));
    table.Edit();
    field("NOTA")->SetAsString(note);
    table.Post();
    const Variant rows = table.Data();
    table.Close();
    view.SetFitToRows({u"NOTA"_qs, u"NOMBRE"_qs});
    // NOMBRE is also named to fit its rows, so this shows that a width set by hand wins over the
    // fit.
    view.horizontalHeader()->resizeSection(view.DataController()->ColumnOfField(u"NOMBRE"_qs), 77);
    EXPECT_LT(widthOf("NOTA"), textWidth(note)) << "no rows yet";
    // Loading the rows is what triggers the fit; until now NOTA had only the width its field gives
    // it.
    table.SetData(rows);
    EXPECT_GE(widthOf("NOTA"), boldWidth);
    EXPECT_EQ(widthOf("NOMBRE"), 77);
}

TEST(GridColumnWidth, ColumnsThatDoNotFitGiveWayInProportionDownToTheirNarrowest)
{
    // Each column range gives its own width, then its narrowest, then in some cases a lower least
    // width. FitColumnWidths does not go below the second number, even when a third is given.
    struct Case
    {
        const char* what;
        std::vector<ColumnWidthRange> columns;
        int room;
        std::vector<int> widths;
    };
    // The cut is shared by what each column can give. In "shared cut" the widths add up to 600 for
    // a room of 450, so 150 must go; the columns can give 0, 200 and 100, so each gives half of
    // that and ends at 100, 200 and 150. In "cut rounded up to fit" each column owes 33.3 and
    // gives 34, so the total is 798 and not above 800. When even the narrowest widths do not fit,
    // they are kept and the total exceeds the room.
    const Case cases[] = {
        {"room for all", {{100, 100}, {300, 120}, {80, 80}}, 600, {100, 300, 80}},
        {"just room", {{100, 100}, {300, 120}, {80, 80}}, 480, {100, 300, 80}},
        {"shared cut", {{100, 100}, {300, 100}, {200, 100}}, 450, {100, 200, 150}},
        {"cut rounded up to fit", {{300, 100}, {300, 100}, {300, 100}}, 800, {266, 266, 266}},
        {"floors reached", {{100, 100}, {300, 120}, {200, 90}}, 100, {100, 120, 90}},
        {"nothing gives", {{100, 100}, {80, 80}}, 50, {100, 80}},
        {"texts never below their narrowest", {{100, 100}, {300, 120, 60}, {200, 90, 80}}, 200, {100, 120, 90}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitColumnWidths(c.columns, c.room), c.widths) << c.what;
}

TEST(GridColumnWidth, SharedColumnsFillTheRoomInProportionToTheirOwnWidths)
{
    struct Case
    {
        const char* what;
        std::vector<ColumnWidthRange> columns;
        int room;
        std::vector<int> widths;
    };
    // Unlike the fit above, spare room is handed out: 400 grown to 800 doubles each column. When
    // room is short there are three stages: down to the narrowest, then to the least, then all in
    // proportion, so two columns of 100 in a room of 100 get 50 each. The thirds of 200 come out
    // as 66, 67 and 67, with edges at 66, 133 and 200, so no pixel is lost or added. A room of 0
    // leaves the widths alone.
    const Case cases[] = {
        {"grown", {{100, 100}, {300, 120}}, 800, {200, 600}},
        {"exact", {{100, 100}, {300, 120}}, 400, {100, 300}},
        {"texts give way first", {{100, 100}, {300, 100}}, 300, {100, 200}},
        {"then down to their least", {{100, 100}, {300, 100, 50}}, 150, {100, 50}},
        {"then all narrow", {{100, 100}, {300, 100, 100}}, 100, {50, 50}},
        {"rounding stays inside", {{100, 100}, {100, 100}, {100, 100}}, 200, {66, 67, 67}},
        {"no room", {{100, 100}}, 0, {100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShareColumnWidths(c.columns, c.room), c.widths) << c.what;
}

// A journal's lines: long texts before the amounts.
class GridColumnFitTest : public GridFixture
{
protected:
    // Two amounts come last, after three texts of up to 200 characters, so without narrowing the
    // texts would push them out of sight.
    void SetUp() override
    {
        table.FieldDefs().Add("NRO_ASIENTO", ftInteger);
        table.FieldDefs().Add("CBL_ASIENTO_DSCR", ftString, 200);
        table.FieldDefs().Add("CBL_CODCTA", ftString, 40);
        table.FieldDefs().Add("CBL_DSCR", ftString, 100);
        table.FieldDefs().Add("IMP_DEBE", ftBCD);
        table.FieldDefs().Add("IMP_HABER", ftBCD);
        table.CreateDataSet();
        table.Append();
        field("CBL_ASIENTO_DSCR")->SetAsString(u"Asiento de apertura"_qs);
        table.Post();
        source.SetDataSet(&table);
        view.SetDataSource(&source);
        view.CreateAllItems();
    }
    int column(const char* fieldName) const
    {
        return view.DataController()->ColumnOfField(QString::fromLatin1(fieldName));
    }
    // The position is relative to the viewport, so a result no greater than the viewport's width
    // means the column ends in sight.
    int rightEdge(const char* fieldName) const
    {
        return view.columnViewportPosition(column(fieldName)) + view.columnWidth(column(fieldName));
    }
    // Measures in zeros of the view's font, so that limits such as 15 digits follow the font.
    int digits(int count) const { return view.fontMetrics().horizontalAdvance(QString(count, u'0')); }

    GridTableView view;
};

TEST_F(GridColumnFitTest, TextsNarrowSoTheAmountsStayInSightAndWidenAgainWithRoom)
{
    // Taken before the view is resized, to compare with the width the column gets back once there
    // is plenty of room.
    const int natural = view.columnWidth(column("CBL_DSCR"));
    view.resize(900, 300);
    view.show();
    EXPECT_LE(rightEdge("IMP_HABER"), view.viewport()->width());
    // Still a readable phrase.
    EXPECT_GT(view.columnWidth(column("CBL_ASIENTO_DSCR")), digits(15));

    // The clerk's width stays; the others share what is left.
    view.horizontalHeader()->resizeSection(column("CBL_CODCTA"), 90);
    view.resize(1400, 300);
    EXPECT_EQ(view.columnWidth(column("CBL_CODCTA")), 90);
    EXPECT_EQ(view.columnWidth(column("CBL_DSCR")), natural);
    // Shrinking again must take the room from the other columns, since the one sized by hand stays
    // at 90.
    view.resize(800, 300);
    EXPECT_EQ(view.columnWidth(column("CBL_CODCTA")), 90);
    EXPECT_LE(rightEdge("IMP_HABER"), view.viewport()->width());
}

// Columns sharing the grid's width keep their proportions: the name wider
// than the key, the grid filled and nothing to scroll sideways.
TEST_F(GridColumnFitTest, SharedWidthsFollowTheColumnsOwnAndFillTheGrid)
{
    view.SetColumnAutoWidth(true);
    view.resize(1300, 300);
    view.show();
    const int lastEdge = rightEdge("IMP_HABER");
    EXPECT_LE(lastEdge, view.viewport()->width());
    // The columns may stop short of the edge by the thickness of a scroll bar and one pixel, but
    // no more.
    EXPECT_GE(lastEdge, view.viewport()->width() - view.style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 1);
    EXPECT_GT(view.columnWidth(column("CBL_DSCR")), 2 * view.columnWidth(column("NRO_ASIENTO")));
    // A maximum of 0 means there is nothing to scroll to.
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    view.resize(700, 300);
    EXPECT_LE(rightEdge("IMP_HABER"), view.viewport()->width());

    view.SetColumnAutoWidth(false);
    view.resize(1600, 300);
    // With sharing off, the columns no longer stretch, so a wide grid is left with an empty strip
    // on its right.
    EXPECT_LT(rightEdge("IMP_HABER"), view.viewport()->width() - 100) << "each column its own width again";
}

// A grid far narrower than its columns' narrowest: the texts keep a phrase
// a clerk reads and the grid scrolls sideways to the amounts.
TEST_F(GridColumnFitTest, TextsKeepAReadablePhraseAndTheGridScrollsWhenTheColumnsDoNotFit)
{
    view.resize(400, 300);
    view.show();
    for (const char* text : {"CBL_ASIENTO_DSCR", "CBL_CODCTA", "CBL_DSCR"})
        EXPECT_GT(view.columnWidth(column(text)), digits(15)) << text;
    // The amounts keep their room too, so what does not fit is reached by scrolling and not by
    // cutting figures.
    EXPECT_GT(view.columnWidth(column("IMP_HABER")), digits(15));
    EXPECT_GT(view.horizontalScrollBar()->maximum(), 0);
}

// A list of balances: a description, dates and six amounts, in a grid as
// wide as a receipt's. The amounts narrow as far as their largest figures
// allow, so the last one, the imputed amount, stays in sight.
TEST(GridColumnWidth, ManyAmountsNarrowToTheirLargestFiguresToStayInSight)
{
    TClientDataSet table;
    table.FieldDefs().Add("CBTE_DSCR", ftString, 150);
    table.FieldDefs().Add("FEC_EMISION", ftDate);
    table.FieldDefs().Add("FEC_VENC", ftDate);
    for (const char* name : {"IMPORTE", "SALDO", "IMP_RGO", "IMP_DTO", "SALDO_FINAL", "MONTO_IMPUT"}) {
        // Add returns a reference to the new definition, so the precision can be set on it before
        // CreateDataSet builds the fields.
        TFieldDef& amount = table.FieldDefs().Add(QString::fromLatin1(name), ftBCD, 2);
        amount.Precision = 18;
    }
    table.CreateDataSet();
    TDataSource source;
    source.SetDataSet(&table);
    GridTableView view;
    view.SetDataSource(&source);
    view.CreateAllItems();
    view.resize(1250, 300);
    view.show();
    const int last = view.DataController()->ColumnOfField(u"MONTO_IMPUT"_qs);
    EXPECT_LE(view.columnViewportPosition(last) + view.columnWidth(last), view.viewport()->width());
    // Being in sight is not enough: the last amount must still have room for a negative figure in
    // the thousands of millions.
    EXPECT_GT(view.columnWidth(last), view.fontMetrics().horizontalAdvance(u"-9.999.999.999,99"_qs));
}

// Whether the view paints a cell's text whole, laid out by its own style.
bool paintsWhole(const GridTableView& view, const QModelIndex& index)
{
    // Fills in the options by hand, as a delegate would before painting, so that the style can say
    // where the text goes in this cell.
    QStyleOptionViewItem option;
    option.initFrom(view.viewport());
    option.widget = &view;
    option.font = view.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.displayAlignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
    option.rect = view.visualRect(index);
    const QRect textRect = view.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &view);
    // Qt's common style leaves this margin on each side of an item's text, so it is taken off
    // twice below.
    const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, &option, &view) + 1;
    // elidedText returns the text unchanged when it fits and a shortened one with an ellipsis when
    // it does not, so equality means it is painted whole.
    return option.fontMetrics.elidedText(option.text, Qt::ElideRight, textRect.width() - 2 * margin) == option.text;
}

// An annex of members: dates, CUITs and names after "Mejor ajuste".
TEST_F(GridColumnWidthTest, BestFitShowsDatesCuitsAndNamesWhole)
{
    // The test brings its own dataset, source and grid; from the fixture it uses only the
    // surroundings.
    TClientDataSet members;
    members.FieldDefs().Add("FEC_ALTA", ftDate);
    members.FieldDefs().Add("CUIT", ftString, 13);
    members.FieldDefs().Add("NOMBRE", ftString, 60);
    members.CreateDataSet();
    members.Append();
    members.FieldByName(u"FEC_ALTA"_qs)->SetAsString(u"01/03/2025"_qs);
    members.FieldByName(u"CUIT"_qs)->SetAsString(u"20-12345678-9"_qs);
    members.FieldByName(u"NOMBRE"_qs)->SetAsString(u"Cooperativa de Trabajo Los Álamos Limitada"_qs);
    members.Post();
    TDataSource membersSource;
    membersSource.SetDataSet(&members);
    GridTableView grid;
    grid.SetDataSource(&membersSource);
    grid.CreateAllItems();
    grid.resize(900, 200);
    grid.show();
    // Called once the grid has its size and is shown, so the fit must hold in the real layout.
    grid.ApplyBestFitAll();
    for (int column = 0; column < 3; ++column) {
        const QModelIndex cell = grid.model()->index(0, column);
        EXPECT_TRUE(paintsWhole(grid, cell)) << cell.data().toString().toStdString();
    }
}

// Short captions over text columns, in a grid too narrow for them all: the
// columns narrow, never below their captions, even with the sort arrow.
TEST(GridColumnWidth, ColumnsAreNeverNarrowerThanTheirCaptions)
{
    TClientDataSet loans;
    for (const char* name : {"CBTE", "ESTADO", "LINEA", "CONVENIO"})
        loans.FieldDefs().Add(QString::fromLatin1(name), ftString, 200);
    // One letter of data under a nine-letter caption, so here the caption alone decides the
    // narrowest width.
    loans.FieldDefs().Add("SIT", ftString, 1);
    loans.CreateDataSet();
    loans.FieldByName(u"CBTE"_qs)->SetDisplayLabel(u"Comprobante de origen"_qs);
    loans.FieldByName(u"ESTADO"_qs)->SetDisplayLabel(u"Estado"_qs);
    loans.FieldByName(u"LINEA"_qs)->SetDisplayLabel(u"Línea"_qs);
    loans.FieldByName(u"CONVENIO"_qs)->SetDisplayLabel(u"Convenio"_qs);
    loans.FieldByName(u"SIT"_qs)->SetDisplayLabel(u"Situación"_qs);
    TDataSource source;
    source.SetDataSet(&loans);
    GridTableView grid;
    grid.SetDataSource(&source);
    grid.CreateAllItems();
    // Four texts of 200 characters and one more column cannot fit in 300 pixels, which pushes the
    // columns down to their limits.
    grid.resize(300, 200);
    grid.show();
    QHeaderView* header = grid.horizontalHeader();
    // With the indicator shown, the header's size hint includes room for the arrow, so the widths
    // are held to the caption plus the arrow.
    header->setSortIndicatorShown(true);
    for (int column = 0; column < grid.model()->columnCount(); ++column)
        EXPECT_GE(grid.columnWidth(column), header->sectionSizeHint(column))
            << grid.model()->headerData(column, Qt::Horizontal).toString().toStdString();
}

} // namespace GridColumnWidthTest

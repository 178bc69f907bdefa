/*
 * Saves grid layouts to text files, loads them and checks what survives. SaveGridLayouts and
 * LoadGridLayouts handle the grids of a form, with file names built from the form's and the grid's
 * names; SaveGridLayout and LoadGridLayout take one grid, a file and the name of a section in it.
 * Between saving and loading, a test changes the grid or builds a new one, because otherwise a
 * load that did nothing would pass. Further tests load a layout before the dataset opens, from a
 * missing file and from one with a bad line.
 */
#include "GridMenuFixture.h"
#include "vcl/grid/GridLayoutFile.h"

#include "common/Exceptions.h"
#include "vcl/Form.h"

#include <QFile>
#include <QTemporaryDir>

namespace GridLayoutFileTest {

class GridLayoutFileTest : public GridMenuFixture
{
protected:
    // The file is opened without text mode, so line ends arrive as written and the \r\n in the
    // expected texts is really checked.
    QString readFile(const QString& fileName)
    {
        QFile file(fileName);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    }

    QTemporaryDir folder;
};

TEST_F(GridLayoutFileTest, AFormsGridsGoToTheirOwnFileAndComeBack)
{
    TForm form;
    form.SetName(QStringLiteral("wndClientes"));
    GridTableView* formGrid = form.CreateComponent<GridTableView>(QStringLiteral("grdBrowser"));
    formGrid->SetDataSource(&source);
    formGrid->CreateAllItems();
    const int nombre = formGrid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    const int importe = formGrid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    const int activo = formGrid->ColumnByFieldName(QStringLiteral("ACTIVO"));
    // From here to the save, the settings are moved away from what a new grid has, so that each
    // can be recognized when it comes back.
    formGrid->setColumnWidth(nombre, 173);
    formGrid->horizontalHeader()->moveSection(formGrid->horizontalHeader()->visualIndex(importe), 0);
    formGrid->SetColumnVisible(activo, false);
    formGrid->SortByColumn(nombre, Qt::DescendingOrder);
    formGrid->SetFooterSummary(importe, TcxSummaryKind::skSum);
    formGrid->SetFooterVisible(true);
    formGrid->SetIndicatorVisible(false);
    formGrid->ViewOptions().groupFooters = 2;
    // This subfolder does not exist in the new temporary folder, so saving has to create it.
    const QString gridsFolder = folder.path() + QStringLiteral("/Grids/");
    SaveGridLayouts(form, gridsFolder);

    const QString fileName = gridsFolder + QStringLiteral("wndClientes-grdBrowser.gcf");
    const QString text = readFile(fileName);
    // The section speaks of tvBrowser although the grid is grdBrowser. Indicator=0, Footer=1 and
    // GroupFooter=2 come from the settings above: switches are written as 0 or 1, the group
    // footers as their number.
    const QString section = QStringLiteral("[wndClientes.tvBrowser: TcxGridDBTableView]\r\n"
                                           "Indicator=0\r\nHeader=1\r\nAutoWidth=0\r\nFilter=0\r\nCustomFilter=0\r\n"
                                           "CellAutoHeight=0\r\nFooter=1\r\nNavigator=0\r\nGroupFooter=2\r\n");
    EXPECT_TRUE(text.contains(section)) << text.toStdString();

    // Everything saved is undone from here on, so that the load alone can bring it back.
    formGrid->RestoreDefaultLayout();
    // If IMPORTE is still in front, this moves it from position 0 to 3. If it is already elsewhere
    // the target can lie past the last section, and QHeaderView ignores such a move. The assertion
    // below makes sure that it is not in front.
    formGrid->horizontalHeader()->moveSection(0, formGrid->horizontalHeader()->visualIndex(importe) + 3);
    ASSERT_NE(formGrid->horizontalHeader()->visualIndex(importe), 0);
    formGrid->setColumnWidth(nombre, 50);
    ASSERT_FALSE(formGrid->isColumnHidden(activo));
    formGrid->SetFooterSummary(importe, TcxSummaryKind::skNone);
    formGrid->SetFooterVisible(false);
    formGrid->SetIndicatorVisible(true);
    formGrid->ViewOptions().groupFooters = 0;
    LoadGridLayouts(form, gridsFolder);
    EXPECT_EQ(formGrid->columnWidth(nombre), 173);
    EXPECT_EQ(formGrid->horizontalHeader()->visualIndex(importe), 0);
    EXPECT_TRUE(formGrid->isColumnHidden(activo));
    EXPECT_EQ(formGrid->DataController()->SortColumn(), nombre);
    EXPECT_EQ(formGrid->DataController()->SortOrder(), Qt::DescendingOrder);
    EXPECT_EQ(formGrid->Columns()[importe].footerSummary, TcxSummaryKind::skSum);
    EXPECT_TRUE(formGrid->FooterVisible());
    EXPECT_FALSE(formGrid->IndicatorVisible());
    EXPECT_EQ(formGrid->ViewOptions().groupFooters, 0); // written, never read back
}

// Only widths someone chose are kept: the next window fits the rest to its
// own room, while a kept width wins over that fitting.
TEST_F(GridLayoutFileTest, ADefaultWidthIsNotKeptAndAKeptOneWins)
{
    TForm form;
    form.SetName(QStringLiteral("wndSocios"));
    GridTableView* formGrid = form.CreateComponent<GridTableView>(QStringLiteral("grdBrowser"));
    formGrid->SetDataSource(&source);
    formGrid->CreateAllItems();
    const int nombre = formGrid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    const int id = formGrid->ColumnByFieldName(QStringLiteral("ID"));
    // The one width chosen in this test; NOMBRE is left at its default on purpose.
    formGrid->setColumnWidth(id, 61);
    const QString gridsFolder = folder.path() + QStringLiteral("/Grids/");
    SaveGridLayouts(form, gridsFolder);
    const QString text = readFile(gridsFolder + QStringLiteral("wndSocios-grdBrowser.gcf"));
    // A width nobody chose is written as 0, while the column's index is still recorded.
    EXPECT_TRUE(text.contains(QStringLiteral("/NOMBRE]\r\nIndex=%1\r\nWidth=0\r\n").arg(nombre))) << text.toStdString();

    // Forgets the 61, so that the file is the only place it can come from.
    formGrid->RestoreDefaultLayout();
    LoadGridLayouts(form, gridsFolder);
    // Made narrow before it is shown, so that fitting the columns to the room would have a reason
    // to change ID's width.
    form.resize(120, 200);
    formGrid->resize(120, 200);
    form.show();
    EXPECT_EQ(formGrid->columnWidth(id), 61);
}

TEST_F(GridLayoutFileTest, TheSectionNamesTheFormTheViewAndTheViewsClass)
{
    TForm form;
    form.SetName(QStringLiteral("frmData"));
    struct Case
    {
        QString gridName, viewName, section;
    };
    // Without a view name, a leading grd turns into tv, as in grdData to tvData, and a name
    // without that prefix, such as lista, is used as it is. A view name that was set wins over
    // both.
    for (const Case& c : {Case{QStringLiteral("grdData"), QString(), QStringLiteral("frmData.tvData: TcxGridDBTableView")},
                          Case{QStringLiteral("grdCbtePie"), QStringLiteral("tvPie"),
                               QStringLiteral("frmData.tvPie: TcxGridDBTableView")},
                          Case{QStringLiteral("lista"), QString(), QStringLiteral("frmData.lista: TcxGridDBTableView")}}) {
        auto* formGrid = form.CreateComponent<GridTableView>(c.gridName);
        if (!c.viewName.isEmpty())
            formGrid->SetViewName(c.viewName);
        EXPECT_EQ(GridLayoutSection(*formGrid), c.section);
    }
}

TEST_F(GridLayoutFileTest, GroupingComesBackAndOtherSectionsStay)
{
    const QString fileName = folder.filePath(QStringLiteral("grilla.gcf"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A section that has nothing to do with the grid; saving must add its own and leave this
        // one unchanged at the start of the file.
        file.write("[Otra]\r\nClave=valor\r\n");
    }
    grid->SetGroupFields({QStringLiteral("ACTIVO"), QStringLiteral("NOMBRE")});
    SaveGridLayout(*grid, fileName, QStringLiteral("wnd.tvBrowser: TcxGridDBTableView"));
    // Cleared so that the grouping can come from the file alone; its order counts too, ACTIVO
    // outside and NOMBRE inside.
    grid->SetGroupFields({});
    LoadGridLayout(*grid, fileName, QStringLiteral("wnd.tvBrowser: TcxGridDBTableView"));
    EXPECT_EQ(grid->GroupFields(), (QStringList{QStringLiteral("ACTIVO"), QStringLiteral("NOMBRE")}));
    EXPECT_TRUE(readFile(fileName).startsWith(QStringLiteral("[Otra]\r\nClave=valor\r\n")));
}

// A window grouping by a field it shows in no column (the certificate of
// owed vouchers) keeps that grouping when its saved layout comes back, with
// or without a column the clerk grouped by.
TEST_F(GridLayoutFileTest, AGroupingByAFieldWithoutColumnSurvivesTheSavedLayout)
{
    const QString fileName = folder.filePath(QStringLiteral("grilla.gcf"));
    const QString section = QStringLiteral("dlg.tvCbtes: TcxGridDBTableView");
    QList<GridColumn> designed = grid->Columns();
    // The dataset still has the field ACTIVO, but no column shows it.
    designed.removeAt(grid->ColumnByFieldName(QStringLiteral("ACTIVO")));
    // Builds a new view as the window would each time it opens, already grouped by ACTIVO before
    // any layout is loaded.
    const auto designedView = [&] {
        auto view = std::make_unique<GridTableView>();
        view->SetDataSource(&source);
        view->SetColumns(designed);
        view->SetGroupFields({QStringLiteral("ACTIVO")});
        return view;
    };
    for (const QStringList& clerksGroups : {QStringList(), QStringList{QStringLiteral("NOMBRE")}}) {
        auto closed = designedView();
        // Adds the clerk's column after the designed group, so the second pass expects ACTIVO and
        // then NOMBRE. That pass saves over the section the first one wrote.
        for (const QString& fieldName : clerksGroups)
            closed->GroupByColumn(closed->ColumnByFieldName(fieldName));
        SaveGridLayout(*closed, fileName, section);
        auto reopened = designedView();
        LoadGridLayout(*reopened, fileName, section);
        EXPECT_EQ(reopened->GroupFields(), QStringList{QStringLiteral("ACTIVO")} + clerksGroups);
        // The list of fields could be right while the rows stay flat, so the row map is asked as
        // well.
        EXPECT_TRUE(reopened->DataController()->RowMap().Grouped());
    }
}

TEST_F(GridLayoutFileTest, ASortGroupsAndSummariesLoadedBeforeTheDataSetOpensApplyWhenItOpens)
{
    const QString fileName = folder.filePath(QStringLiteral("grilla.gcf"));
    const QString section = QStringLiteral("wnd.tvBrowser: TcxGridDBTableView");
    const int nombre = grid->ColumnByFieldName(QStringLiteral("NOMBRE"));
    const int importe = grid->ColumnByFieldName(QStringLiteral("IMPORTE"));
    // The fixture's grid is the model to save from; its two summaries are set once and go into the
    // file in both cases.
    grid->SetFooterSummary(importe, TcxSummaryKind::skSum);
    grid->SetGroupSummary(importe, TcxSummaryKind::skMax);
    struct Case
    {
        QStringList groups;
        Qt::SortOrder order;
        QStringList names; // the data rows, top to bottom
    };
    // In the second case the groups come in ascending order, N before S, while names run downwards
    // inside each: Gómez alone, then Pérez, Díaz and Álvarez.
    const Case cases[] = {
        {{}, Qt::AscendingOrder, {QStringLiteral("Álvarez"), QStringLiteral("Díaz"), QStringLiteral("Gómez"),
                                  QStringLiteral("Pérez")}},
        {{QStringLiteral("ACTIVO")}, Qt::DescendingOrder,
         {QStringLiteral("Gómez"), QStringLiteral("Pérez"), QStringLiteral("Díaz"), QStringLiteral("Álvarez")}},
    };
    for (const Case& c : cases) {
        grid->SetGroupFields(c.groups);
        grid->SortByColumn(nombre, c.order);
        SaveGridLayout(*grid, fileName, section);

        // A window's grid: the layout is loaded at creation, the rows come
        // later; the source may get its dataset after the grid is linked.
        TClientDataSet later;
        TDataSource laterSource;
        GridTableView view;
        view.SetDataSource(&laterSource);
        laterSource.SetDataSet(&later);
        QList<GridColumn> designed = grid->Columns();
        // The copied columns carry the summaries of the saved grid; they are cleared so that
        // finding them later proves that the file supplied them.
        for (GridColumn& column : designed) {
            column.footerSummary = TcxSummaryKind::skNone;
            column.groupSummary = TcxSummaryKind::skNone;
        }
        view.SetColumns(designed);
        LoadGridLayout(view, fileName, section);
        // The sort and the summaries must already be known here, although there are no rows yet to
        // apply them to.
        EXPECT_EQ(view.DataController()->SortColumn(), nombre);
        EXPECT_EQ(view.Columns()[importe].footerSummary, TcxSummaryKind::skSum);
        EXPECT_EQ(view.Columns()[importe].groupSummary, TcxSummaryKind::skMax);
        // Opens the dataset, and now the loaded layout has to take effect without being loaded
        // again.
        later.SetData(table.Data());
        // 10 + 20 + 30 + 40, the footer's sum over all groups.
        EXPECT_EQ(view.FooterSummaryValue(importe).toDouble(), 100.0);

        const DataSetTableModel* model = view.DataController();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row) {
            // A row that stands for a group has no record behind it and gives a negative position,
            // so just the data rows are collected.
            if (model->PositionOfRow(row) >= 0)
                names.append(model->index(row, nombre).data().toString());
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(view.GroupFields(), c.groups);
        EXPECT_EQ(model->SortColumn(), nombre);
        EXPECT_EQ(model->SortOrder(), c.order);
    }
}

TEST_F(GridLayoutFileTest, AMissingFileLeavesTheDesignedLayout)
{
    // Switched off first, because a load that fell back to defaults would switch it on again. A
    // missing file must not throw either.
    grid->SetIndicatorVisible(false);
    LoadGridLayout(*grid, folder.filePath(QStringLiteral("no-existe.gcf")), QString());
    EXPECT_FALSE(grid->IndicatorVisible());
}

TEST_F(GridLayoutFileTest, ABadLineIsReportedWithItsNumber)
{
    const QString fileName = folder.filePath(QStringLiteral("rota.gcf"));
    {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[wnd.tvBrowser: TcxGridDBTableView]\r\nIndicator=0\r\nbasura\r\n");
    }
    try {
        LoadGridLayout(*grid, fileName, QString());
        // Reached only if the load did not throw, which is a failure here.
        ADD_FAILURE();
    } catch (const Exception& failure) {
        EXPECT_TRUE(failure.message().contains(QStringLiteral("línea 3"))) << failure.message().toStdString();
    }
    // Indicator=0 stood before the bad line and still must not be applied: a file that cannot be
    // read to its end changes nothing in the grid.
    EXPECT_TRUE(grid->IndicatorVisible());
}

} // namespace GridLayoutFileTest

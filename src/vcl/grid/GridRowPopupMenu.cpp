/*
 * Fills the popup menu of a grid's rows and carries out its items on Grid. BuildMenu creates the
 * items and keeps pointers to those whose look varies; UpdateMenu reads the grid's present state
 * into their check marks and visibility, so it needs BuildMenu to have run. The actions decide
 * from the grid's state and not from the item's own mark, which leaves the grid as the one source
 * of truth. Export and layout items ask for a file name first and do nothing when the dialog is
 * cancelled.
 */
#include "vcl/grid/GridRowPopupMenu.h"

#include "vcl/grid/GridExport.h"
#include "vcl/grid/GridLayoutFile.h"
#include "vcl/grid/GridPrinter.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

void TcxGridRowPopupMenu::BuildMenu()
{
    QMenu* menu = Menu();
    QMenu* view = menu->addMenu(QStringLiteral("Ver"));
    m_groupByBox = AddItem(view, QStringLiteral("Panel de grupo"), 1, [this] { toggleGroupByBox(); });
    m_headers = AddItem(view, QStringLiteral("Cabecera de columna"), 2,
                        [this] { Grid->SetHeaderVisible(!Grid->HeaderVisible()); });
    m_footer = AddItem(view, QStringLiteral("Pie de grilla"), 3,
                       [this] { Grid->SetFooterVisible(!Grid->FooterVisible()); });
    // Reads the option as a yes or no: 0 turns the group footers on, any other value turns them
    // off.
    m_groupFooters = AddItem(view, QStringLiteral("Pie de grupo"), 4,
                             [this] { Grid->SetGroupFootersVisible(Grid->ViewOptions().groupFooters == 0); });
    m_gridLines = AddItem(view, QStringLiteral("Líneas de grilla"), 5,
                          [this] { Grid->SetGridLinesVisible(!Grid->GridLinesVisible()); });
    m_indicator = AddItem(view, QStringLiteral("Indicador"), 6,
                          [this] { Grid->SetIndicatorVisible(!Grid->IndicatorVisible()); });
    m_navigator = AddItem(view, QStringLiteral("Navegador"), 7,
                          [this] { Grid->ViewOptions().navigator = !Grid->ViewOptions().navigator; });
    menu->addSeparator();
    m_collapse = AddItem(menu, QStringLiteral("Contraer"), 0, [this] { Grid->ExpandAll(false); });
    m_expand = AddItem(menu, QStringLiteral("Expandir"), 0, [this] { Grid->ExpandAll(true); });
    m_cellAutoHeight = AddItem(menu, QStringLiteral("Ajuste automático de celda"), 0,
                               [this] { Grid->SetCellAutoHeight(!Grid->CellAutoHeight()); });
    AddItem(menu, QStringLiteral("Seleccionar todos"), 0, [this] { Grid->SelectAllRows(); });
    menu->addSeparator();
    QMenu* filter = menu->addMenu(QStringLiteral("Filtro"));
    m_autoFilter = AddItem(filter, QStringLiteral("Auto filtro"), 1,
                           [this] { Grid->ViewOptions().filtering = !Grid->ViewOptions().filtering; });
    // Switches between 2 and 0 only. A filterBox of 1 becomes 2, since UpdateMenu shows the mark
    // for 2 alone.
    m_customFilter = AddItem(filter, QStringLiteral("Personalizado"), 2, [this] {
        GridViewOptions& options = Grid->ViewOptions();
        options.filterBox = options.filterBox == 2 ? 0 : 2;
    });
    menu->addSeparator();
    QMenu* exports = menu->addMenu(QStringLiteral("Exportar"));
    AddItem(exports, QStringLiteral("Excel"), 1, [this] { exportTo(1); });
    AddItem(exports, QStringLiteral("HTML"), 2, [this] { exportTo(2); });
    AddItem(exports, QStringLiteral("TXT"), 3, [this] { exportTo(3); });
    // The separator carries 4 as its data, so the numbering runs on from TXT at 3 to Copiar at 5.
    exports->addSeparator()->setData(4);
    AddItem(exports, QStringLiteral("Copiar"), 5, [this] { CopyGridSelection(*Grid); });
    QMenu* printing = menu->addMenu(QStringLiteral("Impresión"));
    // PrintConfig is read when the item is triggered, so the settings copied in for this popup are
    // the ones used.
    AddItem(printing, QStringLiteral("Previsualización"), 1, [this] { PreviewGrid(*Grid, PrintConfig); });
    AddItem(printing, QStringLiteral("Imprimir"), 2, [this] { PrintGrid(*Grid, PrintConfig); });
    QMenu* layout = menu->addMenu(QStringLiteral("Configuración"));
    AddItem(layout, QStringLiteral("Guardar como..."), 1, [this] { saveLayoutAs(); });
    AddItem(layout, QStringLiteral("Cargar desde archivo..."), 2, [this] { loadLayout(); });
    // An item must be checkable for the setChecked calls of UpdateMenu to show. Contraer and
    // Expandir are left out because they are commands, shown or hidden instead of marked.
    for (QAction* item : {m_groupByBox, m_headers, m_footer, m_groupFooters, m_gridLines, m_indicator, m_navigator,
                          m_cellAutoHeight, m_autoFilter, m_customFilter})
        item->setCheckable(true);
}

void TcxGridRowPopupMenu::UpdateMenu()
{
    const GridViewOptions& options = Grid->ViewOptions();
    m_groupByBox->setChecked(options.groupByBox);
    m_headers->setChecked(Grid->HeaderVisible());
    m_footer->setChecked(Grid->FooterVisible());
    m_groupFooters->setChecked(options.groupFooters != 0);
    m_gridLines->setChecked(Grid->GridLinesVisible());
    m_indicator->setChecked(Grid->IndicatorVisible());
    m_navigator->setChecked(options.navigator);
    // Both conditions are needed: with the group panel off the two items disappear even while
    // fields are still set for grouping.
    const bool grouped = options.groupByBox && !Grid->GroupFields().isEmpty();
    m_collapse->setVisible(grouped);
    m_expand->setVisible(grouped);
    m_cellAutoHeight->setChecked(Grid->CellAutoHeight());
    m_autoFilter->setChecked(options.filtering);
    m_customFilter->setChecked(options.filterBox == 2);
}

void TcxGridRowPopupMenu::toggleGroupByBox()
{
    GridViewOptions& options = Grid->ViewOptions();
    options.groupByBox = !options.groupByBox;
}

// The same tag (1 Excel, 2 HTML, 3 TXT) picks the file dialog and then the format written, so the
// two cannot differ.
void TcxGridRowPopupMenu::exportTo(int tag)
{
    if (const QString fileName = ChooseExportFile(Grid, tag); !fileName.isEmpty())
        ExportGridAs(tag, fileName, *Grid);
}

void TcxGridRowPopupMenu::saveLayoutAs()
{
    const QString filter = QStringLiteral("Archivo de configuración (*.gcf)");
    QString fileName =
        QFileDialog::getSaveFileName(Grid, QString(), Grid->objectName() + QStringLiteral(".gcf"), filter);
    if (fileName.isEmpty())
        return;
    // A name typed without an extension gets one: "caja" becomes "caja.gcf", while "caja.txt" is
    // kept as typed.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".gcf");
    SaveGridLayout(*Grid, fileName, QString());
}

void TcxGridRowPopupMenu::loadLayout()
{
    const QString filter = QStringLiteral("Archivo de configuración (*.gcf)");
    const QString fileName =
        QFileDialog::getOpenFileName(Grid, QString(), Grid->objectName() + QStringLiteral(".gcf"), filter);
    if (!fileName.isEmpty())
        LoadGridLayout(*Grid, fileName, QString());
}

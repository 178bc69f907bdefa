/*
 * Builds the node menu and ties its items to the tree list's display switches, selection,
 * expansion and export. BuildMenu creates the items once and keeps those whose state can change;
 * UpdateMenu later copies the tree's current settings into them. The actions go through the
 * TreeList pointer when clicked, so the same items work for whichever tree the menu was last
 * opened on. File exports pass through exportTo, while the two copy items go straight to the
 * clipboard.
 */
#include "vcl/grid/TreeListRowPopupMenu.h"

#include "vcl/grid/GridTreeListView.h"
#include "vcl/grid/TreeListExport.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

void TcxTreeListRowPopupMenu::BuildMenu()
{
    QMenu* menu = Menu();
    m_headers = AddItem(menu, QStringLiteral("Cabecera de columna"), 0,
                        [this] { TreeList->SetHeaderVisible(!TreeList->HeaderVisible()); });
    m_footer = AddItem(menu, QStringLiteral("Pie de Grilla"), 0,
                       [this] { TreeList->SetFooterVisible(!TreeList->FooterVisible()); });
    m_indicator = AddItem(menu, QStringLiteral("Indicador"), 0,
                          [this] { TreeList->SetIndicatorVisible(!TreeList->IndicatorVisible()); });
    menu->addSeparator();

    QMenu* lines = menu->addMenu(QStringLiteral("Líneas de Grilla"));
    // An action group is exclusive by default, so checking one line style clears the previous one.
    auto* linesGroup = new QActionGroup(lines);
    const QString lineCaptions[] = {QStringLiteral("Ninguna"), QStringLiteral("Horizontal"),
                                    QStringLiteral("Vertical"), QStringLiteral("Ambas")};
    // The tag is cast straight to GridLines and is also the item's place in m_gridLines. The
    // captions must therefore stay in the order of the enum's values: tag 2 shows "Vertical" and
    // applies GridLines(2).
    for (int tag = 0; tag < 4; ++tag) {
        const auto shown = GridTreeListView::GridLines(tag);
        m_gridLines.append(AddItem(lines, lineCaptions[tag], tag, [this, shown] { TreeList->SetGridLinesShown(shown); }));
        linesGroup->addAction(m_gridLines.last());
    }
    QMenu* look = menu->addMenu(QStringLiteral("Estilo"));
    auto* lookGroup = new QActionGroup(look);
    const QString lookCaptions[] = {QStringLiteral("Estandar"), QStringLiteral("Plano"), QStringLiteral("Ultra Plano")};
    // The same pairing as above, by LookAndFeel value, but here all items carry tag 0 and the
    // index alone links caption, style and list place.
    for (int index = 0; index < 3; ++index) {
        const auto chosen = GridTreeListView::LookAndFeel(index);
        m_looks.append(AddItem(look, lookCaptions[index], 0, [this, chosen] { TreeList->SetLook(chosen); }));
        lookGroup->addAction(m_looks.last());
    }
    menu->addSeparator();

    m_autoWidth = AddItem(menu, QStringLiteral("Auto tamaño de columna"), 0,
                          [this] { TreeList->SetColumnAutoWidth(!TreeList->ColumnAutoWidth()); });
    m_selectAll = AddItem(menu, QStringLiteral("Seleccionar todos"), 0, [this] { TreeList->selectAll(); });
    menu->addSeparator();
    AddItem(menu, QStringLiteral("Contraer"), 0, [this] { TreeList->FullCollapse(); });
    AddItem(menu, QStringLiteral("Expandir"), 0, [this] { TreeList->FullExpand(); });
    menu->addSeparator();

    QMenu* exports = menu->addMenu(QStringLiteral("Exportar"));
    // The tag in the lambda picks both the file chooser's type and the export format, so it has to
    // agree with what ExportTreeListAs expects.
    AddItem(exports, QStringLiteral("Excel"), 1, [this] { exportTo(1); });
    AddItem(exports, QStringLiteral("HTML"), 2, [this] { exportTo(2); });
    AddItem(exports, QStringLiteral("TXT"), 3, [this] { exportTo(3); });
    exports->addSeparator()->setData(4);
    AddItem(exports, QStringLiteral("Copiar todo"), 5, [this] { CopyTreeList(*TreeList, false); });
    AddItem(exports, QStringLiteral("Copiar selección"), 6, [this] { CopyTreeList(*TreeList, true); });
    m_printing = menu->addAction(QStringLiteral("Impresión"));
    // Stays disabled: UpdateMenu does not touch it and no handler is connected.
    m_printing->setEnabled(false);

    // Done once all items exist; without it the setChecked calls in UpdateMenu would show no mark.
    for (QAction* item : {m_headers, m_footer, m_indicator, m_autoWidth})
        item->setCheckable(true);
    for (QAction* item : m_gridLines + m_looks)
        item->setCheckable(true);
}

void TcxTreeListRowPopupMenu::UpdateMenu()
{
    m_headers->setChecked(TreeList->HeaderVisible());
    m_footer->setChecked(TreeList->FooterVisible());
    m_indicator->setChecked(TreeList->IndicatorVisible());
    m_autoWidth->setChecked(TreeList->ColumnAutoWidth());
    // The current setting serves as the list index, and the group unchecks the item that was
    // marked before.
    m_gridLines[TreeList->GridLinesShown()]->setChecked(true);
    m_looks[TreeList->Look()]->setChecked(true);
    m_selectAll->setEnabled(TreeList->MultiSelect());
}

void TcxTreeListRowPopupMenu::exportTo(int tag)
{
    // An empty name means there is no file to write, so nothing is exported.
    if (const QString fileName = ChooseExportFile(TreeList, tag); !fileName.isEmpty())
        ExportTreeListAs(tag, fileName, *TreeList);
}

/*
 * Offers the summary kinds and summary options of one footer column and passes the choice to the
 * grid. BuildMenu creates the items, and UpdateMenu then sets their state from the grid, so it
 * needs the items to exist. GroupFooterMode decides whether the group summary or the footer
 * summary is read and set.
 */
#include "vcl/grid/GridFooterPopupMenu.h"

#include "common/Exceptions.h"
#include "midas/Field.h"
#include "vcl/grid/GridSummary.h"
#include "vcl/grid/GridTableView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <array>

namespace GridFooterPopupMenuUnit {

struct KindItem
{
    const char* caption;
    TcxSummaryKind kind;
};

// The order here is also the order of m_kindItems: UpdateMenu pairs the two lists by index, so
// both must keep the same length and sequence.
const std::array<KindItem, 6> KindItems{{
    {"Suma", TcxSummaryKind::skSum},
    {"Mínimo", TcxSummaryKind::skMin},
    {"Máximo", TcxSummaryKind::skMax},
    {"Contar", TcxSummaryKind::skCount},
    {"Promedio", TcxSummaryKind::skAverage},
    {"Ninguno", TcxSummaryKind::skNone},
}};

} // namespace GridFooterPopupMenuUnit

void TcxGridFooterPopupMenu::BuildMenu()
{
    using namespace GridFooterPopupMenuUnit;
    QMenu* menu = Menu();
    auto* radio = new QActionGroup(menu);
    for (const KindItem& item : KindItems) {
        QAction* action = AddItem(menu, QString::fromUtf8(item.caption), 0, [this, kind = item.kind] { chooseKind(kind); });
        action->setCheckable(true);
        radio->addAction(action);
        m_kindItems.append(action);
    }
    menu->addSeparator();
    QMenu* options = menu->addMenu(QStringLiteral("Opciones"));
    m_ignoreNulls = AddItem(options, QStringLiteral("Ignorar valores nulos"), 1, [this] { toggleOption(soNullIgnore); });
    m_selectedOnly =
        AddItem(options, QStringLiteral("Solo registros seleccionados"), 2, [this] { toggleOption(soSelectedRecords); });
    m_ignoreNulls->setCheckable(true);
    m_selectedOnly->setCheckable(true);
}

TcxSummaryKind TcxGridFooterPopupMenu::currentKind() const
{
    const GridColumn& column = Grid->Columns()[Column];
    return GroupFooterMode ? column.groupSummary : column.footerSummary;
}

void TcxGridFooterPopupMenu::UpdateMenu()
{
    using namespace GridFooterPopupMenuUnit;
    // The field's data type decides which kinds are enabled, so without a field the method stops
    // before touching the items.
    const TField* field = Grid->DataController()->FieldOf(Column);
    if (!field)
        Abort();
    const TcxSummaryKind current = currentKind();
    for (int i = 0; i < m_kindItems.size(); ++i) {
        const TcxSummaryKind kind = KindItems[i].kind;
        QAction* item = m_kindItems[i];
        item->setEnabled(SummaryItemEnabled(field->DataType(), kind, current));
        // With no summary set, no item is checked, not even "Ninguno".
        item->setChecked(current != TcxSummaryKind::skNone && kind == current);
    }
    m_ignoreNulls->setChecked(Grid->SummaryOptions() & soNullIgnore);
    m_selectedOnly->setChecked(Grid->SummaryOptions() & soSelectedRecords);
}

void TcxGridFooterPopupMenu::chooseKind(TcxSummaryKind kind)
{
    if (GroupFooterMode)
        Grid->SetGroupSummary(Column, kind);
    else
        Grid->SetFooterSummary(Column, kind);
}

void TcxGridFooterPopupMenu::toggleOption(quint8 option)
{
    // The exclusive or flips the chosen option's bit and keeps the other: switching soNullIgnore
    // leaves soSelectedRecords as it was.
    Grid->SetSummaryOptions(Grid->SummaryOptions() ^ option);
}

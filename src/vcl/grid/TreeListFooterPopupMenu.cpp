/*
 * Builds the footer menu once with one radio item per summary kind, then refreshes its states for
 * the column it opens on. The items read TreeList and Column when clicked, not when built, which
 * lets one menu serve every tree list. BuildMenu has to run before UpdateMenu, which relies on
 * m_kindItems.
 */
#include "vcl/grid/TreeListFooterPopupMenu.h"

#include "common/Exceptions.h"
#include "midas/Field.h"
#include "vcl/grid/GridTreeListView.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <array>

namespace TreeListFooterPopupMenuUnit {

struct KindItem
{
    const char* caption;
    TcxSummaryKind kind;
};

// The tree list's own captions, without accents, "Ninguno" after a separator.
const std::array<KindItem, 6> KindItems{{
    {"Suma", TcxSummaryKind::skSum},
    {"Minimo", TcxSummaryKind::skMin},
    {"Maximo", TcxSummaryKind::skMax},
    {"Contar", TcxSummaryKind::skCount},
    {"Promedio", TcxSummaryKind::skAverage},
    {"Ninguno", TcxSummaryKind::skNone},
}};

} // namespace TreeListFooterPopupMenuUnit

void TcxTreeListFooterPopupMenu::BuildMenu()
{
    using namespace TreeListFooterPopupMenuUnit;
    QMenu* menu = Menu();
    auto* radio = new QActionGroup(menu);
    for (const KindItem& item : KindItems) {
        if (item.kind == TcxSummaryKind::skNone)
            menu->addSeparator();
        QAction* action = AddItem(menu, QString::fromUtf8(item.caption), 0,
                                  [this, kind = item.kind] { TreeList->SetFooterSummary(Column, kind); });
        action->setCheckable(true);
        radio->addAction(action);
        // Appended in KindItems order, because UpdateMenu pairs the two lists by index.
        m_kindItems.append(action);
    }
}

void TcxTreeListFooterPopupMenu::UpdateMenu()
{
    using namespace TreeListFooterPopupMenuUnit;
    const TField* field = TreeList->DataController()->FieldOf(Column);
    // Has to come before the data type is read below, since there is no field to ask.
    if (!field)
        Abort();
    const TcxSummaryKind current = TreeList->DataController()->Columns()[Column].footerSummary;
    for (int i = 0; i < m_kindItems.size(); ++i) {
        const TcxSummaryKind kind = KindItems[size_t(i)].kind;
        m_kindItems[i]->setEnabled(SummaryItemEnabled(field->DataType(), kind, current));
        // With no summary set nothing is checked, not even "Ninguno"; with skSum only "Suma" is.
        m_kindItems[i]->setChecked(current != TcxSummaryKind::skNone && kind == current);
    }
}

#pragma once

#include "vcl/grid/GridColumn.h"
#include "vcl/grid/GridPopupMenu.h"

#include <QList>

class QAction;

// The menu of the footer or of a group footer: the column's summary kind and
// the view's summary options.
class TcxGridFooterPopupMenu : public TcxCustomGridPopupMenu
{
public:
    TcxGridFooterPopupMenu() : TcxCustomGridPopupMenu(mkFooter) {}

    // The group footer's summaries instead of the grid footer's.
    bool GroupFooterMode = false;

    void BuildMenu() override;
    // A column bound to no field gets no menu (silent abort).
    void UpdateMenu() override;

private:
    TcxSummaryKind currentKind() const;
    void chooseKind(TcxSummaryKind kind);
    void toggleOption(quint8 option);

    QList<QAction*> m_kindItems; // in the order of kinds below
    QAction* m_ignoreNulls = nullptr;
    QAction* m_selectedOnly = nullptr;
};

#pragma once

#include "vcl/grid/GridPopupMenu.h"
#include "vcl/grid/GridPrintConfig.h"

class QAction;

// The menu of the rows: what the view shows, filtering, export, printing and
// the clerk's own layout files.
class TcxGridRowPopupMenu : public TcxCustomGridPopupMenu
{
public:
    TcxGridRowPopupMenu() : TcxCustomGridPopupMenu(mkRow) {}

    // Copied from the caller on every popup.
    TPrintConfig PrintConfig;

    void BuildMenu() override;
    void UpdateMenu() override;

private:
    void toggleGroupByBox();
    void exportTo(int tag);
    void saveLayoutAs();
    void loadLayout();

    QAction* m_groupByBox = nullptr;
    QAction* m_headers = nullptr;
    QAction* m_footer = nullptr;
    QAction* m_groupFooters = nullptr;
    QAction* m_gridLines = nullptr;
    QAction* m_indicator = nullptr;
    QAction* m_navigator = nullptr;
    QAction* m_collapse = nullptr;
    QAction* m_expand = nullptr;
    QAction* m_cellAutoHeight = nullptr;
    QAction* m_autoFilter = nullptr;
    QAction* m_customFilter = nullptr;
};

#include "GridPopupMenuManager.h"

#include "Exceptions.h"
#include "GridFooterPopupMenu.h"
#include "GridHeaderPopupMenu.h"
#include "GridRowPopupMenu.h"
#include "GridTableView.h"

#include <QCoreApplication>
#include <QCursor>

namespace GridPopupMenuManagerUnit {

std::unique_ptr<TcxGridPopupMenuManager>& Instance()
{
    static std::unique_ptr<TcxGridPopupMenuManager> instance;
    return instance;
}

// The menus are widgets: they go before the application does.
void FreeInstance() { Instance().reset(); }

} // namespace GridPopupMenuManagerUnit

TcxGridPopupMenuManager::TcxGridPopupMenuManager()
    : m_header(std::make_unique<TcxGridHeaderPopupMenu>()), m_footer(std::make_unique<TcxGridFooterPopupMenu>()),
      m_row(std::make_unique<TcxGridRowPopupMenu>())
{
    m_header->BuildMenu();
    m_footer->BuildMenu();
    m_row->BuildMenu();
}

TcxGridPopupMenuManager::~TcxGridPopupMenuManager() = default;

TcxGridPopupMenuManager* TcxGridPopupMenuManager::AccessInstance(int request)
{
    using namespace GridPopupMenuManagerUnit;
    switch (request) {
    case 0:
        return Instance().get();
    case 1:
        if (!Instance()) {
            static const bool freedAtExit = (qAddPostRoutine(FreeInstance), true);
            Q_UNUSED(freedAtExit);
            Instance() = std::make_unique<TcxGridPopupMenuManager>();
        }
        return Instance().get();
    case 2:
        Instance().reset();
        return nullptr;
    default:
        throw Exception(QStringLiteral("Illegal request %1 in AccessInstance").arg(request));
    }
}

void TcxGridPopupMenuManager::ShowGridMenu(GridTableView& grid, const TPrintConfig& config,
                                           const QPoint& globalPosition)
{
    if (grid.Tag() != 0)
        return;
    const GridTableView::HitInfo hit = grid.HitTest(grid.mapFromGlobal(globalPosition));
    if (hit.code == GridTableView::htColumnHeader && hit.column >= 0) {
        m_header->Grid = &grid;
        m_header->PopupAt(hit.column, globalPosition);
    } else if ((hit.code == GridTableView::htFooter || hit.code == GridTableView::htFooterCell) && hit.column >= 0) {
        m_footer->Grid = &grid;
        m_footer->GroupFooterMode = false;
        m_footer->PopupAt(hit.column, globalPosition);
    } else {
        m_row->Grid = &grid;
        m_row->PrintConfig = config;
        m_row->PopupAt(hit.column, globalPosition);
    }
}

void GridMouseUp(GridTableView& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift)
{
    TPrintConfig config;
    InitPrintConfig(config);
    GridMouseUpCfg(grid, button, shift, config);
}

void GridMouseUpCfg(GridTableView& grid, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                    const TPrintConfig& config)
{
    const Qt::KeyboardModifiers modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (button != Qt::RightButton || (shift & modifiers))
        return;
    TcxGridPopupMenuManager::AccessInstance(1)->ShowGridMenu(grid, config, QCursor::pos());
}

int GridHitCode(const GridTableView& grid) { return grid.HitTest(grid.mapFromGlobal(QCursor::pos())).code; }

bool GridHitOnCell(const GridTableView& grid) { return GridHitCode(grid) == GridTableView::htCell; }

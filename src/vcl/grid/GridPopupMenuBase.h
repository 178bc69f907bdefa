#pragma once

#include "common/FieldTypes.h"
#include "vcl/grid/GridColumn.h"

#include <QPoint>
#include <QString>
#include <Qt>
#include <QtGlobal>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QWidget;

// What the menus of grids and tree lists share: built once for the whole
// program, pointed at the view and column under the mouse each time they pop up.
class TcxCustomViewPopupMenu
{
public:
    enum MenuKind { mkHeader = 0, mkRow = 1, mkFooter = 2 };

    explicit TcxCustomViewPopupMenu(MenuKind kind);
    virtual ~TcxCustomViewPopupMenu();
    TcxCustomViewPopupMenu(const TcxCustomViewPopupMenu&) = delete;
    TcxCustomViewPopupMenu& operator=(const TcxCustomViewPopupMenu&) = delete;

    const MenuKind Kind;
    QMenu* Menu() const { return m_menu.get(); }
    int Column = -1;

    // Adds the items; run once.
    virtual void BuildMenu() = 0;
    // Checks, shows and enables the items for the view and Column.
    virtual void UpdateMenu() {}
    void PopupAt(int column, const QPoint& globalPosition);

protected:
    // The view the menu points at is still there.
    virtual bool HasView() const = 0;
    // An item whose click runs onClick on a live view; failures go to the
    // application's handler.
    QAction* AddItem(QMenu* menu, const QString& caption, int tag, std::function<void()> onClick);

private:
    std::unique_ptr<QMenu> m_menu;
};

// Runs routine when the application object goes.
void FreeAtExit(void (*routine)());
[[noreturn]] void RaiseIllegalRequest(int request);

// The one instance of a kind of menu manager, made on first use and freed
// before the application goes (the menus are widgets). Requests: 0 returns it
// (or nullptr), 1 makes it when missing and returns it, 2 frees it; any other
// raises.
template <class Manager>
class TcxPopupMenuInstance
{
public:
    static Manager* Access(int request)
    {
        switch (request) {
        case 0:
            return instance().get();
        case 1:
            if (!instance()) {
                static const bool freedAtExit = (FreeAtExit(&free), true);
                Q_UNUSED(freedAtExit);
                instance() = std::make_unique<Manager>();
            }
            return instance().get();
        case 2:
            instance().reset();
            return nullptr;
        default:
            RaiseIllegalRequest(request);
        }
    }

private:
    static std::unique_ptr<Manager>& instance()
    {
        static std::unique_ptr<Manager> made;
        return made;
    }
    static void free() { instance().reset(); }
};

// A view's mouse-up asks for a menu only for the right button released with no
// modifier key held.
bool IsMenuClick(Qt::MouseButton button, Qt::KeyboardModifiers shift);

// The export file names: tag 1 a spreadsheet ("xls"), 2 a web page ("htm"),
// 3 a text file ("txt"). The save dialog opens in the program's folder and
// proposes the view's name; empty when the clerk cancels. The file written is
// ExportFileName of the one chosen.
QString ChooseExportFile(QWidget* view, int tag);
// The chosen file with the export's own extension in place of its last one:
// "xls", "html" (the page, though the dialog offers "htm") or "txt".
QString ExportFileName(const QString& chosen, int tag);

// An item of a footer's summary menu: "Ninguno" only while the column has a
// summary, every other kind as the field's type allows it.
bool SummaryItemEnabled(TFieldType type, TcxSummaryKind item, TcxSummaryKind current);

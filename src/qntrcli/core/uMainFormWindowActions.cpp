/*
 * Arranges, minimizes and closes the child windows of a form's MDI area, and ties each of these
 * operations to a menu action. AddWindowActions creates the actions, whose handlers keep only a
 * pointer to the form, so it must outlive them. The arranging handlers ask the area for its
 * windows on each run, so no window list can go stale between calls. CloseMDIChildren serves an
 * action and also the main form, which calls it before ending a session and stops if it returns
 * false.
 */
#include "qntrcli/core/uMainFormWindowActions.h"

#include "vcl/Actions.h"
#include "vcl/Form.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QStyle>

#include <algorithm>

namespace MainFormWindowActionsUnit {

// Returns a snapshot in creation order, without hidden windows. A form that has no MDI area yields
// an empty list, which lets tile and cascade return before they use the area.
QList<QMdiSubWindow*> openWindows(const TForm& mainForm, bool includeMinimized)
{
    QList<QMdiSubWindow*> windows;
    if (!mainForm.MdiArea())
        return windows;
    for (QMdiSubWindow* window : mainForm.MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (window->isVisible() && (includeMinimized || !window->isMinimized()))
            windows.append(window);
    }
    return windows;
}

// Horizontal tiling stacks the windows one above the other across the whole
// width; vertical tiling puts them side by side.
void tile(const TForm& mainForm, bool horizontal)
{
    const QList<QMdiSubWindow*> windows = openWindows(mainForm, false);
    if (windows.isEmpty())
        return;
    // Child windows are placed in viewport coordinates, which leave out the area's frame and
    // scroll bars.
    const QRect area = mainForm.MdiArea()->viewport()->rect();
    const int count = int(windows.size());
    for (int index = 0; index < count; ++index) {
        QMdiSubWindow* window = windows[index];
        if (window->isMaximized())
            window->showNormal();
        if (horizontal) {
            // Both edges come from the same formula, so each tile ends where the next begins and
            // rounding leaves no gap. A height of 100 with three windows gives edges 0, 33, 66 and
            // 100, so the last tile takes the spare pixel.
            const int top = area.height() * index / count;
            const int bottom = area.height() * (index + 1) / count;
            window->setGeometry(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * index / count;
            const int right = area.width() * (index + 1) / count;
            window->setGeometry(left, 0, right - left, area.height());
        }
    }
}

// Each window a title bar down and right of the one before, large enough to
// work in, with the active one in front.
void cascade(const TForm& mainForm)
{
    QList<QMdiSubWindow*> windows = openWindows(mainForm, false);
    if (windows.isEmpty())
        return;
    QMdiArea* area = mainForm.MdiArea();
    // Moved to the end, the active window is raised last and activated below. If it is minimized
    // it isn't in the list, and the newest listed window takes that place.
    if (QMdiSubWindow* active = area->activeSubWindow(); windows.removeOne(active))
        windows.append(active);
    const QRect room = area->viewport()->rect();
    const int step = windows.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.first()) + 4;
    const int steps = int(windows.size()) - 1;
    // The windows shrink so that the whole staircase fits, but never below two thirds of the room.
    // In a 900 by 900 room with a step of 30, four windows get 810, while sixteen would get 450
    // and so are held at 600.
    const QSize size(std::max(room.width() * 2 / 3, room.width() - step * steps),
                     std::max(room.height() * 2 / 3, room.height() - step * steps));
    int offset = 0;
    for (QMdiSubWindow* window : std::as_const(windows)) {
        if (window->isMaximized())
            window->showNormal();
        // Once the minimum size applies, a long staircase would leave the room, so it starts again
        // at the corner. With size 600 in a room of 900, offset 300 still fits and 330 goes back
        // to 0.
        if (offset + size.width() > room.width() || offset + size.height() > room.height())
            offset = 0;
        window->setGeometry(offset, offset, size.width(), size.height());
        window->raise();
        offset += step;
    }
    area->setActiveSubWindow(windows.last());
}

// Lines the minimized windows up along the bottom of the area.
void arrangeIcons(const TForm& mainForm)
{
    const QRect area = mainForm.MdiArea()->viewport()->rect();
    int left = 0;
    int bottom = area.bottom();
    for (QMdiSubWindow* window : openWindows(mainForm, true)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        // Testing left first keeps a window wider than the area in its row instead of leaving that
        // row empty.
        if (left > 0 && left + size.width() > area.width()) {
            left = 0;
            bottom -= size.height();
        }
        // QRect::bottom() is the last row inside the rectangle, hence the added 1: with a bottom
        // of 599 and a height of 30, the window starts at 570.
        window->move(left, bottom - size.height() + 1);
        left += size.width();
    }
}

// The area maximizes the window it activates when the one that went was
// maximized: while they all go, none may come back that way.
void minimizeEvery(const TForm& mainForm)
{
    QMdiArea* area = mainForm.MdiArea();
    const bool maximizesOnActivation = !area->testOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true);
    // Runs however the loop ends, and puts back the value found on entry rather than a fixed one.
    const auto restoreOption = qScopeGuard(
        [&] { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, !maximizesOnActivation); });
    for (QMdiSubWindow* window : openWindows(mainForm, true))
        window->showMinimized();
}

TAction* addWindowAction(TForm& mainForm, TActionList& list, const QString& name, const QString& caption)
{
    auto* action = mainForm.CreateComponent<TAction>(name, &mainForm);
    action->SetCaption(caption);
    action->SetCategory(WindowActionCategory);
    list.Add(action);
    return action;
}

} // namespace MainFormWindowActionsUnit

bool CloseMDIChildren(TForm& MainForm)
{
    if (!MainForm.MdiArea())
        return true;
    // Guarded: closing one child may take others along.
    QList<QPointer<QMdiSubWindow>> windows;
    for (QMdiSubWindow* window : MainForm.MdiArea()->subWindowList(QMdiArea::CreationOrder))
        windows.append(window);
    // The list is in creation order, so walking it backwards closes the newest first. A pointer
    // that has become null belongs to a window already destroyed, and counts as closed.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        if (*it && !(*it)->close())
            return false;
    }
    return true;
}

void AddWindowActions(TForm& MainForm, TActionList& MenuActions)
{
    using namespace MainFormWindowActionsUnit;
    TActionList* list = &MenuActions;
    TForm* form = &MainForm;
    // Evaluated at each update, so the enabled state follows the children open at that moment.
    const auto whileChildrenOpen = [form](TAction& action) { action.SetEnabled(!form->MDIChildren().isEmpty()); };

    TAction* cascade = addWindowAction(MainForm, *list, QStringLiteral("acWndCascade"), QStringLiteral("&Cascada"));
    // The qualified name is needed because the local variable cascade hides the function.
    cascade->SetOnExecute([form](TAction&) { MainFormWindowActionsUnit::cascade(*form); });
    cascade->SetOnUpdate(whileChildrenOpen);

    TAction* tileHorizontal =
        addWindowAction(MainForm, *list, QStringLiteral("acWndTileHorizontal"), QStringLiteral("Mozaico &Horizontal"));
    tileHorizontal->SetOnExecute([form](TAction&) { tile(*form, true); });
    tileHorizontal->SetOnUpdate(whileChildrenOpen);

    TAction* tileVertical =
        addWindowAction(MainForm, *list, QStringLiteral("acWndTileVertical"), QStringLiteral("Mozaico &Vertical"));
    tileVertical->SetOnExecute([form](TAction&) { tile(*form, false); });
    tileVertical->SetOnUpdate(whileChildrenOpen);

    TAction* minimizeAll =
        addWindowAction(MainForm, *list, QStringLiteral("acWndMinimizeAll"), QStringLiteral("&Minimizar Todo"));
    minimizeAll->SetOnExecute([form](TAction&) { minimizeEvery(*form); });
    minimizeAll->SetOnUpdate(whileChildrenOpen);

    TAction* arrange = addWindowAction(MainForm, *list, QStringLiteral("acWndArrange"), QStringLiteral("&Organizar"));
    arrange->SetOnExecute([form](TAction&) { arrangeIcons(*form); });
    arrange->SetOnUpdate(whileChildrenOpen);

    TAction* closeAll = addWindowAction(MainForm, *list, QStringLiteral("acWndCloseAll"), QStringLiteral("Cerrar todo"));
    closeAll->SetOnExecute([form](TAction&) { CloseMDIChildren(*form); });
    closeAll->SetOnUpdate(whileChildrenOpen);

    TAction* close = addWindowAction(MainForm, *list, QStringLiteral("acWndClose"), QStringLiteral("Cerrar"));
    close->SetShortCut(QKeySequence(Qt::Key_Escape));
    close->SetOnExecute([form](TAction&) { form->MdiArea()->closeActiveSubWindow(); });
    close->SetOnUpdate([form](TAction& action) { action.SetEnabled(form->ActiveMDIChild() != nullptr); });
}

#include "vcl/KeyControl.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/TextEdits.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace KeyControlUnit {

bool takesTabFocus(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

bool isPushButton(const QWidget* widget)
{
    // Check boxes and radio buttons are editors here; other buttons are pressed by Enter.
    return qobject_cast<const QAbstractButton*>(widget) && !qobject_cast<const QCheckBox*>(widget)
        && !qobject_cast<const QRadioButton*>(widget);
}

// The widget that stands for an editor: a spin box's or combo box's inner line
// edit passes the focus on to its owner.
QWidget* focusOwner(QWidget* widget)
{
    while (widget && widget->focusProxy())
        widget = widget->focusProxy();
    return widget;
}

// A grid or list, or anything it holds (a cell's editor): the grid's own Enter rules there.
bool partOfItemView(const QWidget* widget, const QWidget* form)
{
    for (const QWidget* part = widget; part && part != form; part = part->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(part))
            return true;
    }
    return false;
}

// The page control whose page this is, when page is one.
QTabWidget* pageControlOf(const QWidget* page)
{
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// A page the clerk can bring up by its tab.
bool pageReachable(const QTabWidget& pages, int index)
{
    return index >= 0 && pages.tabBar()->isVisibleTo(&pages) && pages.isTabVisible(index)
        && pages.isTabEnabled(index);
}

// Hidden by the program, or made after its parent showed and never shown;
// a part of a page not shown yet shows with the page.
bool keptHidden(const QWidget* part)
{
    return part->isHidden()
        && (part->testAttribute(Qt::WA_WState_ExplicitShowHide) || part->parentWidget()->isVisible());
}

// Shown, or shown once the clerk brings up the page it stands on by its tab.
bool reachable(QWidget* widget, const QWidget* form)
{
    if (!widget->isEnabled())
        return false;
    if (widget->isVisible())
        return true;
    for (QWidget* part = widget; part && part != form; part = part->parentWidget()) {
        if (const QTabWidget* pages = pageControlOf(part)) {
            if (pages->currentWidget() != part && !pageReachable(*pages, pages->indexOf(part)))
                return false;
            continue;
        }
        if (keptHidden(part))
            return false;
    }
    return true;
}

// A box whose Enter does a job of its own (a search box searches) keeps it:
// moving on or accepting the dialog would undo what the clerk asked for.
bool answersEnter(const QWidget* widget)
{
    const auto* edit = qobject_cast<const TTextEdit*>(widget);
    return edit && edit->AnswersEnter();
}

bool canTakeEnterFocus(const QWidget* widget)
{
    return widget->isEnabled() && takesTabFocus(widget) && !widget->focusProxy();
}

// The first control of page that Tab would reach once the page shows.
QWidget* firstControlOf(QWidget* page)
{
    for (QWidget* next = page->nextInFocusChain(); next && next != page; next = next->nextInFocusChain()) {
        if (page->isAncestorOf(next) && canTakeEnterFocus(next) && reachable(next, page))
            return next;
    }
    return nullptr;
}

} // namespace KeyControlUnit

TKeyControl::TKeyControl(QWidget* form, bool automatic)
    : QObject(form)
    , m_form(form)
    , m_automatic(automatic)
{
    if (!automatic)
        return;
    Refresh();
    // Controls made later are served when their Enter, which neither they nor
    // their own filters took, reaches the form.
    form->installEventFilter(this);
}

bool TKeyControl::isExcluded(const QWidget* widget) const
{
    for (const auto& excluded : m_excluded) {
        if (excluded
            && (excluded == widget || excluded->isAncestorOf(widget)
                || KeyControlUnit::focusOwner(excluded) == widget))
            return true;
    }
    return false;
}

bool TKeyControl::isAutomaticControl(const QWidget* widget) const
{
    using namespace KeyControlUnit;
    return m_form && m_form->isAncestorOf(widget) && takesTabFocus(widget) && !isPushButton(widget)
        && !partOfItemView(widget, m_form) && !isExcluded(widget);
}

void TKeyControl::Refresh()
{
    if (!m_form)
        return;
    for (QWidget* widget : m_form->findChildren<QWidget*>()) {
        if (KeyControlUnit::takesTabFocus(widget) && !KeyControlUnit::isPushButton(widget)
            && m_form->isAncestorOf(widget) && !isExcluded(widget))
            Add(widget);
    }
}

void TKeyControl::Add(QWidget* control)
{
    if (!control || Watches(control) || m_excluded.contains(control))
        return;
    m_controls.append(control);
    control->installEventFilter(this);
}

void TKeyControl::Exclude(QWidget* control)
{
    if (!control)
        return;
    if (!m_excluded.contains(control))
        m_excluded.append(control);
    // With it, its parts: a box's inner line edit, the editors of a grid.
    for (qsizetype index = m_controls.size() - 1; index >= 0; --index) {
        QWidget* watched = m_controls.at(index);
        if (!watched || isExcluded(watched)) {
            if (watched)
                watched->removeEventFilter(this);
            m_controls.removeAt(index);
        }
    }
}

bool TKeyControl::Watches(const QWidget* control) const
{
    for (const auto& watched : m_controls) {
        if (watched == control)
            return true;
    }
    return false;
}

bool TKeyControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool isEnter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!isEnter || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (watched == m_form) {
        QWidget* control = laterControlWithEnter();
        return control && enter(control);
    }
    auto* control = static_cast<QWidget*>(watched);
    if (KeyControlUnit::answersEnter(control))
        return false;
    // A watched page control sees the Enter of the controls on its pages on
    // its way up: theirs is not its own. (A watched grid's is: Enter in its
    // cell's editor leaves the grid.)
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != control && control->isAncestorOf(focus) && KeyControlUnit::focusOwner(control) != focus
        && !qobject_cast<QAbstractItemView*>(control))
        return false;
    return enter(control);
}

QWidget* TKeyControl::laterControlWithEnter() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_form || !m_form->isAncestorOf(focus))
        return nullptr;
    // The editor the focus stands for: a spin box for its inner line edit.
    QWidget* editor = focus;
    while (editor->parentWidget() && editor->parentWidget() != m_form
           && KeyControlUnit::focusOwner(editor->parentWidget()) == focus)
        editor = editor->parentWidget();
    // A grid made later keeps Enter to itself, as its cell editors do.
    if (Watches(focus) || Watches(editor) || qobject_cast<QAbstractItemView*>(editor) || KeyControlUnit::answersEnter(focus)
        || !(isAutomaticControl(focus) || isAutomaticControl(editor)) || isExcluded(focus) || isExcluded(editor))
        return nullptr;
    return focus;
}

bool TKeyControl::enter(QWidget* control)
{
    if (OnEnterOnLastControl && KeyControlUnit::focusOwner(control) == lastControl()) {
        // A copy: the handler may close the form that owns this. An event
        // filter must not let an exception through Qt's code.
        const auto onLast = OnEnterOnLastControl;
        try {
            if (onLast())
                return true;
        } catch (...) {
            HandleException(std::current_exception());
            return true;
        }
    }
    moveFocusFrom(control);
    return true;
}

QWidget* TKeyControl::lastControl() const
{
    using namespace KeyControlUnit;
    QWidget* form = m_form;
    if (!form)
        return nullptr;
    // Grids, lists and tab rows are no fields: Enter there never ends the
    // dialog. A control whose Enter has a meaning of its own (a memo's new
    // line) is still a field the clerk fills, so the one before it is not last.
    const auto isField = [&](QWidget* widget) {
        if (qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QTabBar*>(focusOwner(widget))
            || !reachable(widget, form))
            return false;
        if (Watches(widget))
            return true;
        return m_automatic && takesTabFocus(widget) && !isPushButton(widget) && !partOfItemView(widget, form);
    };
    QSet<QWidget*> owners;
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (isField(widget))
            owners.insert(focusOwner(widget));
    }
    QWidget* last = nullptr;
    for (QWidget* next = form->nextInFocusChain(); next && next != form; next = next->nextInFocusChain()) {
        if (owners.contains(next))
            last = next;
        // Enter on the fields before a row of tabs goes on into its pages:
        // when they hold only grids, no field is the last.
        else if (qobject_cast<QTabBar*>(next) && reachable(next, form))
            last = nullptr;
    }
    return last;
}

void TKeyControl::moveFocusFrom(QWidget* control)
{
    using namespace KeyControlUnit;
    QWidget* start = focusOwner(control);
    QWidget* form = m_form;
    // The focus chain runs through the whole window; the next enabled, visible
    // control taking Tab focus is the one Tab would reach. An MDI child's
    // controls share their window with the main form's: only the child's count.
    QWidget* target = nullptr;
    for (QWidget* next = start->nextInFocusChain(); next && next != start; next = next->nextInFocusChain()) {
        if (form && form->isAncestorOf(next) && next->isVisible() && canTakeEnterFocus(next)) {
            target = next;
            break;
        }
    }
    // Leaving the last control of a page goes on to the next page with a tab
    // instead of out of the pages (or round to the top of the form).
    for (QWidget* part = start; part && part != form; part = part->parentWidget()) {
        QTabWidget* pages = pageControlOf(part);
        if (!pages)
            continue;
        if (target && pages->isAncestorOf(target))
            break;
        for (int index = pages->indexOf(part) + 1; index < pages->count(); ++index) {
            QWidget* first = pageReachable(*pages, index) ? firstControlOf(pages->widget(index)) : nullptr;
            if (first) {
                pages->setCurrentIndex(index);
                first->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    if (target)
        target->setFocus(Qt::TabFocusReason);
}

#include "moc_KeyControl.cpp"

#include "vcl/PageControl.h"

#include "common/Exceptions.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>

TTabSheet::TTabSheet(TPageControl* pageControl, const QString& caption)
    : QWidget(pageControl)
    , m_pageControl(pageControl)
{
    if (m_pageControl)
        m_pageControl->addTab(this, caption);
}

QString TTabSheet::Caption() const
{
    const int index = PageIndex();
    return index < 0 ? QString() : m_pageControl->tabText(index);
}

void TTabSheet::SetCaption(const QString& caption)
{
    const int index = PageIndex();
    if (index >= 0)
        m_pageControl->setTabText(index, caption);
}

void TTabSheet::SetTabVisible(bool visible)
{
    if (m_tabVisible == visible)
        return;
    m_tabVisible = visible;
    const int index = PageIndex();
    if (index < 0)
        return;
    m_pageControl->setTabVisible(index, visible);
    m_pageControl->tabVisibilityChanged();
}

int TTabSheet::PageIndex() const
{
    return m_pageControl ? m_pageControl->indexOf(const_cast<TTabSheet*>(this)) : -1;
}

TPageControl::TPageControl(QWidget* parent)
    : QTabWidget(parent)
{
    tabBar()->installEventFilter(this);
    connect(tabBar(), &QTabBar::tabMoved, this, &TPageControl::visibleTabsChanged);
}

// A form adds its own tabs to its base's: numbered tabs take them in.
void TPageControl::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    emit visibleTabsChanged();
}

void TPageControl::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    emit visibleTabsChanged();
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event)
{
    // The tab row is the page control's focus proxy: hidden, it would take
    // the focus Tab gives the page control and keep it out of sight.
    if (watched == tabBar()) {
        if (event->type() == QEvent::HideToParent)
            tabBar()->setFocusPolicy(Qt::NoFocus);
        else if (event->type() == QEvent::ShowToParent)
            tabBar()->setFocusPolicy(Qt::TabFocus);
        // The tab bar's only shortcuts are its captions' keyboard letters.
        if (event->type() == QEvent::Shortcut) {
            const bool handled = static_cast<QObject*>(tabBar())->event(event);
            if (handled)
                focusActivePage();
            return handled;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

void TPageControl::EnterPage(int index)
{
    setCurrentIndex(index);
    focusActivePage();
}

// Also from outside the page control: the focus left in the side bar or a
// search box would take the keys meant for the page.
void TPageControl::focusActivePage()
{
    QWidget* page = currentWidget();
    const QWidget* focus = QApplication::focusWidget();
    if (!page || (focus && page->isAncestorOf(focus)))
        return;
    const auto takesFocus = [page](const QWidget* widget) {
        return widget && page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus
               && !widget->focusProxy() && widget->isVisible() && widget->isEnabled();
    };
    // Back where the clerk left the page, else its first field.
    QWidget* target = page->focusWidget();
    if (!takesFocus(target)) {
        target = nullptr;
        for (QWidget* widget = page->nextInFocusChain(); widget != page && !target; widget = widget->nextInFocusChain())
            if (takesFocus(widget))
                target = widget;
    }
    if (target)
        target->setFocus(Qt::ShortcutFocusReason);
}

void TPageControl::keyPressEvent(QKeyEvent* event)
{
    // Pages without tabs are the program's to switch: Ctrl+Tab there would
    // show a page the clerk cannot see a tab of, instead of the next page of
    // the page control around it.
    const bool pageKey = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
                         && (event->modifiers() & Qt::ControlModifier);
    if (pageKey && tabBar()->isHidden()) {
        event->ignore();
        return;
    }
    QTabWidget::keyPressEvent(event);
}

QList<TTabSheet*> TPageControl::Pages() const
{
    QList<TTabSheet*> pages;
    for (int index = 0; index < count(); ++index) {
        if (auto* page = qobject_cast<TTabSheet*>(widget(index)))
            pages.append(page);
    }
    return pages;
}

TTabSheet* TPageControl::ActivePage() const
{
    return qobject_cast<TTabSheet*>(currentWidget());
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    const int index = page ? indexOf(page) : -1;
    if (index < 0 || !isTabVisible(index))
        throw Exception(QStringLiteral("No se puede activar una página oculta o de otro control."));
    setCurrentIndex(index);
}

int TPageControl::VisibleTabCount() const
{
    int visible = 0;
    for (int index = 0; index < count(); ++index)
        visible += isTabVisible(index) ? 1 : 0;
    return visible;
}

void TPageControl::tabVisibilityChanged()
{
    const bool anyVisible = VisibleTabCount() > 0;
    // Qt leaves a hidden tab current; the clerk would see a page without its tab.
    if (anyVisible && !isTabVisible(currentIndex())) {
        for (int index = 0; index < count(); ++index) {
            if (isTabVisible(index)) {
                setCurrentIndex(index);
                break;
            }
        }
    }
    if (!anyVisible && !isHidden()) {
        m_hiddenForNoTabs = true;
        hide();
    } else if (anyVisible && m_hiddenForNoTabs) {
        m_hiddenForNoTabs = false;
        show();
    }
    emit visibleTabsChanged();
}

#include "moc_PageControl.cpp"

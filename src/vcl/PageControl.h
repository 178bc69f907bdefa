#pragma once

#include <QList>
#include <QString>
#include <QTabWidget>
#include <QWidget>

class QEvent;
class QKeyEvent;
class TPageControl;

// One page of a page control. Hiding its tab takes the page out of the tab row
// without losing its place.
class TTabSheet : public QWidget
{
    Q_OBJECT

public:
    // The page joins pageControl at the end.
    explicit TTabSheet(TPageControl* pageControl, const QString& caption = {});

    TPageControl* PageControl() const { return m_pageControl; }
    QString Caption() const;
    void SetCaption(const QString& caption);
    bool TabVisible() const { return m_tabVisible; }
    void SetTabVisible(bool visible);
    int PageIndex() const;

private:
    TPageControl* m_pageControl;
    bool m_tabVisible = true;
};

// Pages with tabs. A page control none of whose tabs is visible hides itself,
// and shows again when one becomes visible. With its tab row hidden it takes
// no focus, so Tab goes on to the controls of the page, and leaves Ctrl+Tab
// to the page control around it.
class TPageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit TPageControl(QWidget* parent = nullptr);

    QList<TTabSheet*> Pages() const;
    int PageCount() const { return count(); }
    TTabSheet* ActivePage() const;
    // Raises on a page that is not this control's or whose tab is hidden.
    void SetActivePage(TTabSheet* page);
    int VisibleTabCount() const;
    // Shows the page at index as its tab's keyboard letter does: the clerk
    // means to work there, so the focus goes into the page.
    void EnterPage(int index);

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A tab was added, removed, moved, hidden or shown.
    void visibleTabsChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;

private:
    friend class TTabSheet;
    void tabVisibilityChanged();
    void focusActivePage();

    bool m_hiddenForNoTabs = false;
};

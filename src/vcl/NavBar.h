#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QToolButton;
class QVBoxLayout;
class TAction;
class TNavBar;

// A titled group of links in a navigation bar; each link shows an action
// (caption, picture, hint, enabled and visible) and runs it when clicked. A
// collapsed group shows only its title.
class TNavBarGroup : public QWidget
{
    Q_OBJECT

public:
    explicit TNavBarGroup(const QString& caption, TNavBar* navBar);

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool expanded);
    // Appends a link to the action; returns its button.
    QToolButton* AddLink(TAction* action);
    int LinkCount() const { return static_cast<int>(m_links.size()); }
    // A control of the group's own (dates, a list), placed after the
    // controls before it and above the links; it folds away with the group.
    void AddControl(QWidget* control);
    QToolButton* Link(int index) const { return m_links.at(index); }
    // The width that shows its widest link whole.
    int LinksWidth() const;

private:
    QToolButton* m_header;
    QWidget* m_body;
    QVBoxLayout* m_bodyLayout;
    QList<QToolButton*> m_links;
    int m_controlCount = 0;
    bool m_expanded = true;
};

// The navigation bar at the side of a browser: groups of links, top to bottom.
class TNavBar : public QWidget
{
    Q_OBJECT

public:
    explicit TNavBar(QWidget* parent = nullptr);

    QList<TNavBarGroup*> Groups() const { return m_groups; }
    TNavBarGroup* AddGroup(const QString& caption);
    // The width that shows the widest link of its groups whole.
    int LinksWidth() const;

private:
    friend class TNavBarGroup;

    QVBoxLayout* m_layout;
    QList<TNavBarGroup*> m_groups;
};

#include "vcl/NavBar.h"

#include "vcl/Actions.h"

#include <QAction>
#include <QActionEvent>
#include <QMargins>
#include <QPaintEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace NavBarUnit {

// A flat button the clerk reaches by Tab and presses by Enter or Space
// (as every focused button), framed while it has the focus.
class TNavBarButton : public QToolButton
{
public:
    explicit TNavBarButton(QWidget* parent)
        : QToolButton(parent)
    {
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QToolButton::paintEvent(event);
        if (!hasFocus())
            return;
        // A flat tool button shows no focus of its own: the clerk must see
        // where Tab has put him.
        QStylePainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(1, 1, -1, -1);
        // Only Tab gives the button the focus.
        focus.state |= QStyle::State_KeyboardFocusChange;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
};

// A link runs its action, showing the action's caption with the keyboard letter.
class TNavBarLink : public TNavBarButton
{
public:
    TNavBarLink(TAction* action, QWidget* parent)
        : TNavBarButton(parent)
    {
        setDefaultAction(action);
        showCaption();
    }

protected:
    void actionEvent(QActionEvent* event) override
    {
        QToolButton::actionEvent(event);
        if (event->type() == QEvent::ActionChanged && event->action() == defaultAction())
            showCaption();
    }

private:
    // A tool button shows the action's text without its "&": the letter
    // would be neither underlined nor a mnemonic of the window.
    void showCaption() { setText(defaultAction()->text()); }
};

} // namespace NavBarUnit

TNavBarGroup::TNavBarGroup(const QString& caption, TNavBar* navBar)
    : QWidget(navBar)
    , m_header(new NavBarUnit::TNavBarButton(this))
    , m_body(new QWidget(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header->setText(caption);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::DownArrow);
    m_header->setAutoRaise(true);
    m_header->setFocusPolicy(Qt::NoFocus);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_header, &QToolButton::clicked, this, [this] { SetExpanded(!m_expanded); });
    m_bodyLayout->setContentsMargins(4, 2, 4, 2);
    m_bodyLayout->setSpacing(1);
    layout->addWidget(m_header);
    layout->addWidget(m_body);
}

QString TNavBarGroup::Caption() const
{
    return m_header->text();
}

void TNavBarGroup::SetCaption(const QString& caption)
{
    m_header->setText(caption);
}

void TNavBarGroup::SetExpanded(bool expanded)
{
    m_expanded = expanded;
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_body->setVisible(expanded);
    // A folded group's fields and links are out of Tab's reach: its title
    // takes the focus then, and Enter or Space unfolds it.
    m_header->setFocusPolicy(expanded ? Qt::NoFocus : Qt::TabFocus);
}

QToolButton* TNavBarGroup::AddLink(TAction* action)
{
    // The default action keeps the link's caption, picture, hint and states in step.
    auto* link = new NavBarUnit::TNavBarLink(action, m_body);
    link->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    link->setAutoRaise(true);
    link->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A lone tool button follows the action's enabled state but not its visibility.
    link->setVisible(action->isVisible());
    connect(action, &QAction::changed, link, [link, action] { link->setVisible(action->isVisible()); });
    m_bodyLayout->addWidget(link);
    m_links.append(link);
    return link;
}

int TNavBarGroup::LinksWidth() const
{
    int widest = 0;
    for (const QToolButton* link : m_links) {
        if (!link->isHidden())
            widest = std::max(widest, link->sizeHint().width());
    }
    const QMargins margins = m_bodyLayout->contentsMargins();
    return widest + margins.left() + margins.right();
}

void TNavBarGroup::AddControl(QWidget* control)
{
    control->setParent(m_body);
    m_bodyLayout->insertWidget(m_controlCount++, control);
}

TNavBar::TNavBar(QWidget* parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addStretch();
}

int TNavBar::LinksWidth() const
{
    int widest = 0;
    for (const TNavBarGroup* group : m_groups)
        widest = std::max(widest, group->LinksWidth());
    return widest;
}

TNavBarGroup* TNavBar::AddGroup(const QString& caption)
{
    auto* group = new TNavBarGroup(caption, this);
    // Before the closing stretch, so the groups stay at the top.
    m_layout->insertWidget(m_layout->count() - 1, group);
    m_groups.append(group);
    return group;
}

#include "moc_NavBar.cpp"

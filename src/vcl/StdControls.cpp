/*
 * Thin captioned controls, plus a button that mirrors an action: SetAction copies its look, each
 * later change signal copies it again, and a click triggers it.
 */
#include "vcl/StdControls.h"

#include "vcl/Actions.h"

TLabel::TLabel(const QString& caption, QWidget* parent)
    : QLabel(caption, parent)
{
}

TGroupBox::TGroupBox(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent)
{
}

TRadioButton::TRadioButton(const QString& caption, QWidget* parent)
    : QRadioButton(caption, parent)
{
}

TButton::TButton(QWidget* parent)
    : QPushButton(parent)
{
    setAutoDefault(false);
    // The action's trigger shows its own failures.
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action)
            m_action->trigger();
    });
}

void TButton::SetAction(TAction* action)
{
    // Without this the former action's changes would still refresh the button.
    disconnect(m_changed);
    m_action = action;
    if (action)
        m_changed = connect(action, &QAction::changed, this, &TButton::showAction);
    showAction();
}

void TButton::showAction()
{
    // With no action, or one already destroyed, the button keeps its last caption and state.
    if (!m_action)
        return;
    setText(m_action->Caption());
    setIcon(m_action->icon());
    setToolTip(m_action->Hint());
    setEnabled(m_action->isEnabled());
    setVisible(m_action->isVisible());
}

#include "moc_StdControls.cpp"

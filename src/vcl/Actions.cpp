#include "vcl/Actions.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/ImageList.h"

#include <algorithm>

TAction::TAction(QObject* owner)
    : QAction(owner)
{
    // Keys reach actions through the shortcut dispatcher; a shortcut stays
    // widget-local so that a menu still shows it without Qt claiming the key.
    setShortcutContext(Qt::WidgetShortcut);
    connect(this, &QAction::triggered, this, &TAction::triggeredByUser);
    applyEnabled();
}

void TAction::SetHint(const QString& hint)
{
    m_hint = hint;
    setToolTip(hint);
    setStatusTip(hint);
}

void TAction::SetShortCut(const QKeySequence& shortCut)
{
    m_shortCut = shortCut;
    setShortcut(shortCut);
}

void TAction::SetImageIndex(int index)
{
    if (m_imageIndex == index)
        return;
    m_imageIndex = index;
    applyImage();
    emit changed();
}

void TAction::applyImage()
{
    TImageList* images = m_actionList ? m_actionList->Images() : nullptr;
    setIcon(images ? images->Icon(m_imageIndex) : QIcon());
}

void TAction::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    applyEnabled();
}

void TAction::SetChecked(bool checked)
{
    if (checked)
        setCheckable(true);
    setChecked(checked);
}

void TAction::SetOnExecute(NotifyEvent handler)
{
    m_onExecute = std::move(handler);
    applyEnabled();
}

bool TAction::Execute()
{
    Update();
    if (!m_enabled || !m_onExecute)
        return false;
    // A copy: the handler may replace or remove itself.
    const NotifyEvent handler = m_onExecute;
    handler(*this);
    return true;
}

bool TAction::Update()
{
    if (!m_onUpdate)
        return false;
    const NotifyEvent handler = m_onUpdate;
    handler(*this);
    return true;
}

void TAction::applyEnabled()
{
    setEnabled(m_enabled && m_onExecute);
}

void TAction::triggeredByUser()
{
    // A click on a menu item or a tool button: Qt's own code is on the stack,
    // so the failure is shown here instead of unwinding through it.
    try {
        Execute();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

TActionList::TActionList(QObject* owner)
    : QObject(owner)
{
}

TActionList::~TActionList()
{
    for (TAction* action : std::as_const(m_actions))
        action->m_actionList = nullptr;
}

void TActionList::Add(TAction* action)
{
    if (!action || action->m_actionList == this)
        return;
    if (action->m_actionList)
        action->m_actionList->Remove(action);
    action->m_actionList = this;
    m_actions.append(action);
    action->applyImage();
    connect(action, &QObject::destroyed, this, [this, action] { m_actions.removeOne(action); });
}

void TActionList::Remove(TAction* action)
{
    if (!action || action->m_actionList != this)
        return;
    disconnect(action, &QObject::destroyed, this, nullptr);
    m_actions.removeOne(action);
    action->m_actionList = nullptr;
}

void TActionList::SetImages(TImageList* images)
{
    disconnect(m_imagesChanged);
    m_images = images;
    if (images)
        m_imagesChanged = connect(images, &TImageList::Changed, this, &TActionList::applyImages);
    applyImages();
}

void TActionList::applyImages()
{
    for (TAction* action : std::as_const(m_actions))
        action->applyImage();
}

TAction* TActionList::FindByShortCut(const QKeySequence& keys)
{
    if (keys.isEmpty())
        return nullptr;
    const auto onKeys = [&keys](const TAction* action) { return action->Visible() && action->ShortCut() == keys; };
    if (std::none_of(m_actions.cbegin(), m_actions.cend(), onKeys))
        return nullptr;
    // Two actions may share a key (a browser's "Nuevo" and a tab's own
    // command): which one answers is the whole list's update rule's to say,
    // as the screen shows it, not the first one's own handler.
    UpdateActions();
    for (TAction* action : std::as_const(m_actions))
        if (onKeys(action) && action->isEnabled())
            return action;
    return nullptr;
}

void TActionList::UpdateActions()
{
    // A copy: an update handler may add or remove actions.
    const auto actions = m_actions;
    for (TAction* action : actions)
        action->Update();
}

#include "moc_Actions.cpp"

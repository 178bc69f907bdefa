#pragma once

#include "vcl/ImageList.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class TActionList;

// A command of a form, shared by its menu items, tool buttons and shortcut.
// Its shortcut is served by the application's shortcut dispatcher, never by
// Qt's shortcut map, so two open forms may both use F5.
class TAction : public QAction
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TAction& sender)>;

    explicit TAction(QObject* owner = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    QString Hint() const { return m_hint; }
    void SetHint(const QString& hint);
    QKeySequence ShortCut() const { return m_shortCut; }
    void SetShortCut(const QKeySequence& shortCut);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    QString Category() const { return m_category; }
    void SetCategory(const QString& category) { m_category = category; }

    // The Enabled the program sets; the action shows enabled only when it also
    // has an execute handler.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool Visible() const { return isVisible(); }
    void SetVisible(bool visible) { setVisible(visible); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);

    const NotifyEvent& OnExecute() const { return m_onExecute; }
    void SetOnExecute(NotifyEvent handler);
    const NotifyEvent& OnUpdate() const { return m_onUpdate; }
    void SetOnUpdate(NotifyEvent handler) { m_onUpdate = std::move(handler); }

    TActionList* ActionList() const { return m_actionList; }

    // Runs the update handler, then the execute handler when the action is
    // enabled; false when nothing ran. Exceptions reach the caller.
    bool Execute();
    // Runs the update handler; false when there is none.
    bool Update();

private:
    friend class TActionList;

    void applyEnabled();
    // The icon of ImageIndex in the action list's images.
    void applyImage();
    void triggeredByUser();

    QString m_hint;
    QKeySequence m_shortCut;
    int m_imageIndex = -1;
    QString m_category;
    bool m_enabled = true;
    NotifyEvent m_onExecute;
    NotifyEvent m_onUpdate;
    TActionList* m_actionList = nullptr;
};

// The actions of a form, in the order they were added.
class TActionList : public QObject
{
    Q_OBJECT

public:
    explicit TActionList(QObject* owner = nullptr);
    ~TActionList() override;

    const QList<TAction*>& Actions() const { return m_actions; }
    void Add(TAction* action);
    void Remove(TAction* action);
    // The action keys run: after every update handler has run, the first
    // visible and enabled action whose shortcut is keys; nullptr when none.
    TAction* FindByShortCut(const QKeySequence& keys);
    // Runs every action's update handler.
    void UpdateActions();

    // The pictures the actions' ImageIndex refers to.
    TImageList* Images() const { return m_images; }
    void SetImages(TImageList* images);

private:
    void applyImages();

    QList<TAction*> m_actions;
    QPointer<TImageList> m_images;
    QMetaObject::Connection m_imagesChanged;
};

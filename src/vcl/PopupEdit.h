#pragma once

#include "common/Variant.h"

#include <QLineEdit>
#include <QPointer>

class QFrame;
class QKeyEvent;

// An edit whose drop-down shows a control of its owner's (a tree of
// categories): the control picks a value and the edit shows its text. The
// clerk does not type into it.
class TPopupEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TPopupEdit(QWidget* parent = nullptr);
    ~TPopupEdit() override;

    QWidget* PopupControl() const { return m_control; }
    // The control moves into the drop-down and back to its parent when the
    // edit goes or takes another control.
    void SetPopupControl(QWidget* control);

    bool DroppedDown() const;
    // F4 and Alt+Down open the drop-down as well.
    void DropDown();
    void ClosePopup();

    // The value picked; its text is what the edit shows.
    const Variant& EditValue() const { return m_editValue; }
    void SetEditValue(const Variant& value);

signals:
    // The picked value changed (not merely the text shown).
    void EditValueChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void giveControlBack();

    QFrame* m_dropDown;
    QPointer<QWidget> m_control;
    QPointer<QWidget> m_controlHome;
    Variant m_editValue;
};

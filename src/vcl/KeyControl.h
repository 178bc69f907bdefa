#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

// Enter moves the focus to the next control, as Tab does, in the controls
// it watches. In automatic mode it watches every control of the form that
// takes the focus by Tab, buttons excepted (Enter presses those).
class TKeyControl : public QObject
{
    Q_OBJECT

public:
    explicit TKeyControl(QWidget* form, bool automatic = true);

    // Watches the form's controls again (automatic mode: after creating more).
    void Refresh();
    void Add(QWidget* control);
    // Enter keeps its own meaning in control (a memo's new line).
    void Exclude(QWidget* control);
    bool Watches(const QWidget* control) const;

    // Enter on the last control it watches (in Tab order) runs this instead of
    // moving on; when it returns false, or is unset, the focus moves as usual.
    std::function<bool()> OnEnterOnLastControl;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveFocusFrom(QWidget* control);
    // The watched control that takes the focus last along the Tab order.
    QWidget* lastControl() const;

    QPointer<QWidget> m_form;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QWidget>> m_excluded;
};

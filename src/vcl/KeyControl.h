#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QWidget;

// Enter moves the focus to the next control, as Tab does, in the controls
// it watches. In automatic mode it watches every control of the form that
// takes the focus by Tab, buttons excepted (Enter presses those); controls
// made after it (a page built later) are served too, once their own Enter
// handling has let the key pass, except grids and their cell editors, which
// keep Enter to themselves, as does a box whose returnPressed is answered (a
// search box). Enter on the last field of a page whose tabs show goes on to
// the next page.
class TKeyControl : public QObject
{
    Q_OBJECT

public:
    explicit TKeyControl(QWidget* form, bool automatic = true);

    // Watches the form's controls again (automatic mode: after creating more).
    void Refresh();
    void Add(QWidget* control);
    // Enter keeps its own meaning in control (a memo's new line), and in its parts.
    void Exclude(QWidget* control);
    bool Watches(const QWidget* control) const;

    // Enter on the last field (in Tab order, on any page the clerk can reach
    // by its tab; grids, lists and tab rows are not fields) runs this instead
    // of moving on; when it returns false, or is unset, the focus moves as usual.
    std::function<bool()> OnEnterOnLastControl;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control automatic mode serves: one of the form's, taking Tab focus,
    // no push button, no grid nor part of one, and not excluded.
    bool isAutomaticControl(const QWidget* widget) const;
    bool isExcluded(const QWidget* widget) const;
    // The control made after the form whose Enter reached the form unhandled.
    QWidget* laterControlWithEnter() const;
    bool enter(QWidget* control);
    void moveFocusFrom(QWidget* control);
    // The field that takes the focus last along the Tab order.
    QWidget* lastControl() const;

    QPointer<QWidget> m_form;
    bool m_automatic;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QWidget>> m_excluded;
};

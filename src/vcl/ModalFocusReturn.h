#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QEvent;
class QWidget;

// Gives the keyboard back to the window a modal window was opened over when
// the modal one closes. A window manager does that; on a display without one
// the keyboard goes to no window, and the clerk's next keys are lost.
class TModalFocusReturn : public QObject
{
    Q_OBJECT

public:
    explicit TModalFocusReturn(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QWidget*, QPointer<QWidget>> m_owners;
};

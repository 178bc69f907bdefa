/*
 * Records when the user last gave input. The filter passes spontaneous key, mouse, wheel and
 * touch-begin events to NoteInput, which stamps them with Now; idle time is a later Now minus that
 * stamp, so both must come from the same clock.
 */
#include "vcl/InputClock.h"

#include <QElapsedTimer>
#include <QEvent>

namespace InputClockUnit {

qint64 monotonicMilliseconds()
{
    // Started on the first call and kept, so all readings count from one origin.
    static QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        return true;
    default:
        return false;
    }
}

} // namespace InputClockUnit

TInputClock& TInputClock::Instance()
{
    static TInputClock clock;
    return clock;
}

TInputClock::TInputClock()
{
    m_lastInput = Now();
}

qint64 TInputClock::Now() const
{
    return m_clock ? m_clock() : InputClockUnit::monotonicMilliseconds();
}

void TInputClock::NoteInput()
{
    m_lastInput = Now();
}

void TInputClock::SetClock(Clock clock)
{
    m_clock = std::move(clock);
    // Stamps again after the swap: an old stamp of 50000 against a new clock at 0 would give an
    // idle time of -50000.
    NoteInput();
}

bool TInputClock::eventFilter(QObject* watched, QEvent* event)
{
    // Only what came from the user: events the program sends itself are not input.
    if (event->spontaneous() && InputClockUnit::isUserInput(event->type()))
        NoteInput();
    // False lets the event go on to its receiver.
    return false;
}

#include "moc_InputClock.cpp"

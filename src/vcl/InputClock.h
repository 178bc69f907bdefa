#pragma once

#include <QObject>

#include <functional>

class QEvent;

// When the user last pressed a key, clicked or moved the mouse, on a
// monotonic millisecond clock that tests can drive. The idle lock reads it.
class TInputClock : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<qint64()>;

    // The clock the application's event filter feeds.
    static TInputClock& Instance();

    qint64 Now() const;
    qint64 LastInputTime() const { return m_lastInput; }
    qint64 MillisecondsSinceInput() const { return Now() - m_lastInput; }
    void NoteInput();
    // Replaces the clock (nullptr: the monotonic clock) and counts the
    // replacement's now as the last input.
    void SetClock(Clock clock);

    // Installed on the application: notes keyboard and mouse input.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TInputClock();

    Clock m_clock;
    qint64 m_lastInput = 0;
};

#include "local/BytePipe.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QWaitCondition>

#include <algorithm>
#include <cstring>

// Bytes travelling towards each side, and who is still there to receive them.
struct BytePipeState
{
    QMutex mutex;
    QWaitCondition arrived;
    QByteArray incoming[2];
    qint64 readOffset[2] = {0, 0};
    bool writerClosed[2] = {false, false};
    // A readyRead is on its way to that side: a reader that blocks and never
    // returns to its event loop holds one, not one per reply.
    bool readyReadPosted[2] = {false, false};
    // Cleared under the mutex before an end is destroyed, so a writer never
    // posts to an object that is going away.
    PipeEnd* ends[2] = {nullptr, nullptr};
};

namespace BytePipeUnit {

int otherSide(int side)
{
    return 1 - side;
}

void notify(PipeEnd* end, void (QIODevice::*signal)())
{
    if (end)
        QMetaObject::invokeMethod(end, [end, signal] { emit(end->*signal)(); }, Qt::QueuedConnection);
}

} // namespace BytePipeUnit

std::pair<std::unique_ptr<PipeEnd>, std::unique_ptr<PipeEnd>> PipeEnd::createPair()
{
    auto state = std::make_shared<BytePipeState>();
    std::unique_ptr<PipeEnd> first(new PipeEnd(state, 0));
    std::unique_ptr<PipeEnd> second(new PipeEnd(state, 1));
    return {std::move(first), std::move(second)};
}

PipeEnd::PipeEnd(std::shared_ptr<BytePipeState> state, int side) : m_state(std::move(state)), m_side(side)
{
    m_state->ends[m_side] = this;
    QIODevice::open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

PipeEnd::~PipeEnd()
{
    detach();
}

qint64 PipeEnd::bytesAvailable() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->incoming[m_side].size() - m_state->readOffset[m_side] + QIODevice::bytesAvailable();
}

qint64 PipeEnd::readData(char* data, qint64 maxSize)
{
    QMutexLocker lock(&m_state->mutex);
    QByteArray& incoming = m_state->incoming[m_side];
    qint64& offset = m_state->readOffset[m_side];
    const qint64 count = std::min(maxSize, incoming.size() - offset);
    if (count == 0 && m_state->writerClosed[m_side])
        return -1;
    std::memcpy(data, incoming.constData() + offset, size_t(count));
    offset += count;
    if (offset == incoming.size()) {
        incoming.clear();
        offset = 0;
    }
    return count;
}

qint64 PipeEnd::writeData(const char* data, qint64 size)
{
    using namespace BytePipeUnit;
    QMutexLocker lock(&m_state->mutex);
    const int other = otherSide(m_side);
    if (!m_state->ends[other])
        return -1;
    QByteArray& incoming = m_state->incoming[other];
    const bool wasDrained = incoming.size() == m_state->readOffset[other];
    incoming.append(data, size);
    m_state->arrived.wakeAll();
    // Readers drain what is there on each readyRead, so one signal per batch
    // is enough and a blocking reader's queue does not fill with them.
    if (wasDrained && !m_state->readyReadPosted[other]) {
        m_state->readyReadPosted[other] = true;
        PipeEnd* end = m_state->ends[other];
        QMetaObject::invokeMethod(
            end,
            [end, state = m_state, other] {
                {
                    QMutexLocker delivered(&state->mutex);
                    state->readyReadPosted[other] = false;
                }
                emit end->readyRead();
            },
            Qt::QueuedConnection);
    }
    return size;
}

bool PipeEnd::waitForReadyRead(int msecs)
{
    QMutexLocker lock(&m_state->mutex);
    const QDeadlineTimer deadline(msecs);
    for (;;) {
        if (m_state->incoming[m_side].size() > m_state->readOffset[m_side])
            return true;
        if (m_state->writerClosed[m_side])
            return false;
        if (!m_state->arrived.wait(&m_state->mutex, deadline))
            return false;
    }
}

bool PipeEnd::waitForBytesWritten(int)
{
    // Writes land in the other end's buffer at once.
    return false;
}

void PipeEnd::close()
{
    detach();
    QIODevice::close();
}

void PipeEnd::detach()
{
    using namespace BytePipeUnit;
    QMutexLocker lock(&m_state->mutex);
    if (m_state->ends[m_side] != this)
        return;
    m_state->ends[m_side] = nullptr;
    const int other = otherSide(m_side);
    m_state->writerClosed[other] = true;
    m_state->arrived.wakeAll();
    notify(m_state->ends[other], &QIODevice::readChannelFinished);
}

#include "moc_BytePipe.cpp"

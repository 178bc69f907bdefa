#pragma once

#include <QIODevice>

#include <memory>
#include <utility>

struct BytePipeState;

// One end of an in-memory byte pipe between two threads: what one end writes
// the other reads, in order. The end that lives on an event loop gets
// readyRead; the other may block in waitForReadyRead. Closing an end ends the
// other's reading (readChannelFinished, and waits return at once).
class PipeEnd : public QIODevice
{
    Q_OBJECT
public:
    // Both ends open for reading and writing.
    static std::pair<std::unique_ptr<PipeEnd>, std::unique_ptr<PipeEnd>> createPair();
    ~PipeEnd() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool waitForReadyRead(int msecs) override;
    bool waitForBytesWritten(int msecs) override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    PipeEnd(std::shared_ptr<BytePipeState> state, int side);
    void detach();

    std::shared_ptr<BytePipeState> m_state;
    int m_side;
};

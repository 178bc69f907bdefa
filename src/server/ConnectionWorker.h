#pragma once

#include "packet/Frame.h"
#include "server/MemoryBudget.h"
#include "server/RequestHandler.h"

#include <QDeadlineTimer>
#include <QIODevice>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

// A message not finished this long after its first byte closes the
// connection: a client that stops in the middle of one holds its memory for
// nothing.
inline constexpr int DefaultIdleFrameTimeoutMs = 30000;
// A hello, and a request before login (a login, the server's date), is small:
// a stranger cannot make the server buffer a request of the largest size.
inline constexpr qint64 MaxHelloSize = 4096;
inline constexpr qint64 MaxRequestSizeBeforeLogin = qint64(64) << 10;

// How long a connection may go without doing its part; 0 is no limit.
struct ConnectionLimits
{
    int messageTimeoutMs = DefaultIdleFrameTimeoutMs;
    // From the connection to the client's hello.
    int helloTimeoutMs = 10 * 1000;
    // From the hello to a login.
    int loginTimeoutMs = 60 * 1000;
    // Between requests of a logged-in client; the client's own idle lock
    // ends a clerk's work long before.
    int idleTimeoutMs = 8 * 60 * 60 * 1000;

    // Only the message limit: an in-process peer is no stranger.
    static ConnectionLimits messageOnly(int messageTimeoutMs);
};

// Serves one connection: reads request frames from the device, hands each
// request to the connection's handler and writes the reply. Lives on the
// connection's own thread. A bad frame, a client of another protocol version
// or a dropped connection ends it; other connections are not affected.
class ConnectionWorker : public QObject
{
    Q_OBJECT
public:
    ConnectionWorker(QIODevice& device, ConnectionInfo info, RequestHandlerFactory handlerFactory,
                     ConnectionLimits limits);
    ~ConnectionWorker() override;

    void start();
    bool isFinished() const { return m_finished; }

signals:
    // Emitted once, when the connection is over.
    void finished();

private:
    void readAvailable();
    // Charges the connection's memory with what the decoder will hold; false
    // when the budget cannot give it.
    bool chargeBuffer();
    void handleMessage(const FrameMessage& message);
    void greet(const FrameMessage& message);
    void serve(const FrameMessage& message);
    // Starts the limit the connection's next step must meet.
    void armStepTimer(int timeoutMs, const QString& reason);
    void afterRequest();
    void send(quint32 messageId, const Reply& reply);
    // Sends what is pending and then closes.
    void closeAfterReply(const QString& reason);
    void closeNow(const QString& reason);
    // The first reason given is the one logged.
    void beginClosing(const QString& reason);
    void finish();

    QIODevice& m_device;
    ConnectionInfo m_info;
    RequestHandlerFactory m_handlerFactory;
    std::unique_ptr<RequestHandler> m_handler;
    ConnectionLimits m_limits;
    FrameDecoder m_decoder{MaxHelloSize};
    MemoryCharge m_bufferCharge;
    QTimer m_messageTimer;
    QTimer m_stepTimer;
    QDeadlineTimer m_stepDeadline;
    QString m_stepReason;
    bool m_greeted = false;
    bool m_loggedIn = false;
    bool m_compress = false;
    bool m_closing = false;
    QString m_closeReason;
    bool m_finished = false;
};

// The thread of one connection. The device is made on the new thread (a
// socket must be created on the thread that uses it) and everything the
// connection owns is destroyed there when it ends.
class ConnectionThread : public QThread
{
    Q_OBJECT
public:
    using DeviceFactory = std::function<std::unique_ptr<QIODevice>()>;

    ConnectionThread(DeviceFactory deviceFactory, ConnectionInfo info, RequestHandlerFactory handlerFactory,
                     ConnectionLimits limits);
    ConnectionThread(DeviceFactory deviceFactory, ConnectionInfo info, RequestHandlerFactory handlerFactory,
                     int idleFrameTimeoutMs);
    ~ConnectionThread() override;

    // Thread-safe; the connection ends once its current request is answered.
    void requestStop();

protected:
    void run() override;

private:
    DeviceFactory m_deviceFactory;
    ConnectionInfo m_info;
    RequestHandlerFactory m_handlerFactory;
    ConnectionLimits m_limits;
};

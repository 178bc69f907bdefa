#pragma once

#include "packet/Frame.h"
#include "server/RequestHandler.h"

#include <QIODevice>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

// A partial frame that stays idle this long closes the connection: a client
// that stops in the middle of a frame holds a worker for nothing.
inline constexpr int DefaultIdleFrameTimeoutMs = 30000;

// Serves one connection: reads request frames from the device, hands each
// request to the connection's handler and writes the reply. Lives on the
// connection's own thread. A bad frame, a client of another protocol version
// or a dropped connection ends it; other connections are not affected.
class ConnectionWorker : public QObject
{
    Q_OBJECT
public:
    ConnectionWorker(QIODevice& device, ConnectionInfo info, RequestHandlerFactory handlerFactory,
                     int idleFrameTimeoutMs);
    ~ConnectionWorker() override;

    void start();
    bool isFinished() const { return m_finished; }

signals:
    // Emitted once, when the connection is over.
    void finished();

private:
    void readAvailable();
    void handleMessage(const FrameMessage& message);
    void greet(const FrameMessage& message);
    void serve(const FrameMessage& message);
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
    FrameDecoder m_decoder{MaxRequestSize};
    QTimer m_idleTimer;
    bool m_greeted = false;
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
    int m_idleFrameTimeoutMs;
};

#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// A relay on a port of its own between the client and the server, passing
// the bytes through untouched (TLS stays end to end). Armed, it lets the
// server answer and then cuts the connection before the answer reaches the
// client: the reply of a request the server already carried out is lost.
// From then on it refuses connections, as a server that went away, until
// told the server is back. Runs on a thread of its own, since the client
// waits for its reply without an event loop.
class DroppingRelay
{
public:
    explicit DroppingRelay(quint16 serverPort);
    ~DroppingRelay();
    DroppingRelay(const DroppingRelay&) = delete;
    DroppingRelay& operator=(const DroppingRelay&) = delete;

    quint16 port() const { return m_port; } // 0 when it could not listen
    // The next bytes the server sends are never delivered.
    void dropNextReply() { m_armed = true; }
    bool replyDropped() const { return m_dropped; }
    // Accepts connections again, on the same port, from its return on.
    void serverIsBack();

private:
    void run();
    // A listening socket on port(), or -1.
    int listen();

    const quint16 m_serverPort;
    quint16 m_port = 0;
    int m_listener = -1;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_dropped{false};
    // A listener opened by serverIsBack for the relay's thread to take.
    std::atomic<int> m_reopened{-1};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

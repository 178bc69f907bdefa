/*
 * Forwards bytes between clients and a server on the loopback address, and can cut the connections
 * just when the server answers. One background thread owns the connected sockets and polls them;
 * other threads steer it through members that it looks at on each turn. A drop also closes the
 * listening port, and serverIsBack hands the thread a new listener on the same port number.
 */
#include "DroppingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace DroppingRelayDetail {

// How often the relay looks at what it was told while no byte moves.
constexpr int PollMs = 20;

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Owns both descriptors; the cut lambda in run closes them together.
struct Pair
{
    int client;
    int server;
};

// Moves what is there from one end to the other; false when either end closed.
bool pass(int from, int to)
{
    char buffer[65536];
    const ssize_t got = ::read(from, buffer, sizeof buffer);
    if (got <= 0)
        return false;
    // A write may take only part of the data: of 65536 bytes, 40000 may go first and the other
    // 25536 on the next round.
    for (ssize_t sent = 0; sent < got;) {
        const ssize_t written = ::write(to, buffer + sent, size_t(got - sent));
        if (written <= 0)
            return false;
        sent += written;
    }
    return true;
}

} // namespace DroppingRelayDetail

using namespace DroppingRelayDetail;

DroppingRelay::DroppingRelay(quint16 serverPort) : m_serverPort(serverPort)
{
    m_listener = listen();
    if (m_listener < 0)
        return;
    // Not started when listening failed, which is why the destructor asks joinable first.
    m_thread = std::thread([this] { run(); });
}

DroppingRelay::~DroppingRelay()
{
    // The thread sees the flag after at most one poll timeout when idle. It is joined before the
    // listener is closed, as it may still be using it.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

int DroppingRelay::listen()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0)
        return -1;
    // Lets the port be bound again after a drop, while old connections on it are still winding
    // down.
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address = loopback(m_port);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0) {
        ::close(listener);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    // Keeps the number actually bound, so the next call to listen asks for the same port and
    // clients need no new address.
    m_port = ntohs(address.sin_port);
    return listener;
}

void DroppingRelay::serverIsBack()
{
    // Listening before the return: a connection made right after it waits in
    // the queue instead of being refused.
    if (m_dropped && m_reopened < 0)
        m_reopened = listen();
}

void DroppingRelay::run()
{
    std::vector<Pair> pairs;
    const auto cut = [&](size_t index) {
        ::close(pairs[index].client);
        ::close(pairs[index].server);
        pairs.erase(pairs.begin() + std::ptrdiff_t(index));
    };
    while (!m_stopping) {
        // Only the thread changes m_listener while it runs; exchange takes the new descriptor and
        // leaves -1, so it has one owner.
        if (m_listener < 0 && m_reopened >= 0)
            m_listener = m_reopened.exchange(-1);
        std::vector<pollfd> watched;
        if (m_listener >= 0)
            watched.push_back({m_listener, POLLIN, 0});
        // Is 1 with a listener and 0 without. With one, pair 1 has its client at 1 + 2 = 3 and its
        // server at 4.
        const size_t first = watched.size();
        for (const Pair& pair : pairs) {
            watched.push_back({pair.client, POLLIN, 0});
            watched.push_back({pair.server, POLLIN, 0});
        }
        // A timeout goes back to the top, where the flags are read again.
        if (::poll(watched.data(), watched.size(), PollMs) <= 0)
            continue;
        // Runs backwards, so erasing a pair does not shift the ones still to be visited away from
        // their poll entries.
        for (size_t i = pairs.size(); i-- > 0;) {
            const pollfd& fromClient = watched[first + 2 * i];
            const pollfd& fromServer = watched[first + 2 * i + 1];
            // exchange clears the flag, so arming it once causes one drop.
            if (fromServer.revents != 0 && m_armed.exchange(false)) {
                // The server answered: the client never hears it, and the
                // server is gone for new connections.
                m_dropped = true;
                for (size_t j = pairs.size(); j-- > 0;)
                    cut(j);
                ::close(m_listener);
                m_listener = -1;
                break;
            }
            if ((fromClient.revents != 0 && !pass(pairs[i].client, pairs[i].server))
                || (fromServer.revents != 0 && !pass(pairs[i].server, pairs[i].client)))
                cut(i);
        }
        // Checked again because a drop in the loop above has just closed the listener.
        if (m_listener >= 0 && watched[0].revents != 0) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address = loopback(m_serverPort);
            // With no server to reach, the client is closed at once instead of being left waiting.
            if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::close(client);
                if (server >= 0)
                    ::close(server);
                continue;
            }
            pairs.push_back({client, server});
        }
    }
    for (size_t j = pairs.size(); j-- > 0;)
        cut(j);
    // A listener opened by serverIsBack may not have been taken over before the loop ended.
    if (m_reopened >= 0)
        ::close(m_reopened);
}

/*
 * Sets the keepalive switch and its three timings on a socket through setsockopt, whose result is
 * not looked at.
 */
#include "packet/TcpKeepAlive.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace TcpKeepAliveUnit {

// A silent peer is given up after 20 seconds idle and 4 probes 5 seconds apart, about 40 seconds.
constexpr int IdleSeconds = 20;
constexpr int ProbeIntervalSeconds = 5;
constexpr int ProbeCount = 4;

void setOption(qintptr descriptor, int level, int name, int value)
{
    ::setsockopt(int(descriptor), level, name, &value, sizeof value);
}

} // namespace TcpKeepAliveUnit

void EnableTcpKeepAlive(qintptr socketDescriptor)
{
    using namespace TcpKeepAliveUnit;
    // Qt gives -1 as the descriptor of a socket that is not open.
    if (socketDescriptor < 0)
        return;
    setOption(socketDescriptor, SOL_SOCKET, SO_KEEPALIVE, 1);
    setOption(socketDescriptor, IPPROTO_TCP, TCP_KEEPIDLE, IdleSeconds);
    setOption(socketDescriptor, IPPROTO_TCP, TCP_KEEPINTVL, ProbeIntervalSeconds);
    setOption(socketDescriptor, IPPROTO_TCP, TCP_KEEPCNT, ProbeCount);
}

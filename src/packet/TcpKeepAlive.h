#pragma once

#include <QtGlobal>

// Turns on TCP keepalive on a connected socket with short probes, so that a
// peer whose machine died or whose network went away is noticed in under a
// minute instead of the system's two hours. Failures are ignored: the read
// time-outs still apply.
void EnableTcpKeepAlive(qintptr socketDescriptor);

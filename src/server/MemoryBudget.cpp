/*
 * Counts claimed bytes in layers without allocating them. A RequestMemory owns a MemoryCharge,
 * which draws on a ConnectionMemory, which asks the shared ServerMemoryBudget only for what
 * exceeds its reserve. The server's counter is atomic because threads share it; the layers above
 * use plain fields.
 */
#include "server/MemoryBudget.h"

#include "common/Exceptions.h"

#include <algorithm>

ServerMemoryBudget::ServerMemoryBudget(qint64 total) : m_total(total), m_free(total) {}

bool ServerMemoryBudget::take(qint64 bytes)
{
    qint64 free = m_free.load();
    do {
        if (free < bytes)
            return false;
    } while (!m_free.compare_exchange_weak(free, free - bytes));
    return true;
}

qint64 ServerMemoryBudget::takeUpTo(qint64 bytes)
{
    qint64 free = m_free.load();
    qint64 taken = 0;
    do {
        // bytes must not be negative, or the clamp's bounds would cross.
        taken = std::clamp<qint64>(free, 0, bytes);
    } while (!m_free.compare_exchange_weak(free, free - taken));
    return taken;
}

void ServerMemoryBudget::give(qint64 bytes)
{
    m_free += bytes;
}

ConnectionMemory::ConnectionMemory(std::shared_ptr<ServerMemoryBudget> server, qint64 limit, qint64 reserved)
    : m_server(std::move(server)), m_limit(limit), m_reserved(std::min(reserved, limit))
{
    // Throwing here skips the destructor, which is right because a refused take has taken nothing.
    if (!m_server->take(m_reserved))
        throw Exception(QStringLiteral("El servidor de aplicaciones no tiene memoria para otra conexión en este "
                                       "momento. Intente nuevamente más tarde."));
}

ConnectionMemory::~ConnectionMemory()
{
    m_server->give(m_reserved + beyondReserve(m_used));
}

bool ConnectionMemory::take(qint64 bytes)
{
    if (bytes > m_limit - m_used)
        return false;
    // Only growth past the reserve is charged: with 100 reserved and 80 used, taking 50 asks the
    // server for 30.
    if (!m_server->take(beyondReserve(m_used + bytes) - beyondReserve(m_used)))
        return false;
    m_used += bytes;
    return true;
}

qint64 ConnectionMemory::takeUpTo(qint64 bytes)
{
    const qint64 wanted = std::min(bytes, m_limit - m_used);
    // Zero once use has passed the reserve; the rest comes from the server, perhaps only in part.
    const qint64 fromReserve = std::clamp<qint64>(m_reserved - m_used, 0, wanted);
    const qint64 fromServer = m_server->takeUpTo(wanted - fromReserve);
    m_used += fromReserve + fromServer;
    return fromReserve + fromServer;
}

void ConnectionMemory::give(qint64 bytes)
{
    // Mirrors take: going from 130 used back to 80 with 100 reserved returns 30. bytes must not
    // exceed m_used.
    m_server->give(beyondReserve(m_used) - beyondReserve(m_used - bytes));
    m_used -= bytes;
}

bool MemoryCharge::resize(qint64 bytes)
{
    if (m_memory) {
        if (bytes > m_bytes && !m_memory->take(bytes - m_bytes))
            return false;
        if (bytes < m_bytes)
            m_memory->give(m_bytes - bytes);
    }
    m_bytes = bytes;
    return true;
}

qint64 MemoryCharge::growUpTo(qint64 extra)
{
    const qint64 got = m_memory ? m_memory->takeUpTo(extra) : extra;
    m_bytes += got;
    return got;
}

namespace MemoryBudgetUnit {

thread_local RequestMemory* currentRequest = nullptr;

} // namespace MemoryBudgetUnit

RequestMemory::RequestMemory(ConnectionMemory* memory)
    : m_charge(memory), m_previous(MemoryBudgetUnit::currentRequest)
{
    MemoryBudgetUnit::currentRequest = this;
}

RequestMemory::~RequestMemory()
{
    // Scopes nest, so they must end in reverse order on the thread that opened them. The charge
    // returns its bytes after this body, so the connection's memory must still exist.
    MemoryBudgetUnit::currentRequest = m_previous;
}

RequestMemory* RequestMemory::current()
{
    return MemoryBudgetUnit::currentRequest;
}

#pragma once

#include "packet/DecodeBudget.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

// The memory the whole server lets its clients claim with what they send:
// buffered frames and decoded requests. Shared by every connection thread.
class ServerMemoryBudget
{
public:
    explicit ServerMemoryBudget(qint64 total);

    qint64 total() const { return m_total; }
    // All of bytes or nothing.
    bool take(qint64 bytes);
    // As much of bytes as is left; returns what was taken.
    qint64 takeUpTo(qint64 bytes);
    void give(qint64 bytes);

private:
    const qint64 m_total;
    std::atomic<qint64> m_free;
};

// One connection's share of the server's budget, used on the connection's
// thread only. It may hold up to its limit; the first `reserved` bytes were
// set aside when it opened, so a client with small requests is served even
// while others hold everything else.
class ConnectionMemory
{
public:
    // Raises an Exception in Spanish when the server cannot set the reserved
    // bytes aside.
    ConnectionMemory(std::shared_ptr<ServerMemoryBudget> server, qint64 limit, qint64 reserved);
    ~ConnectionMemory();
    ConnectionMemory(const ConnectionMemory&) = delete;
    ConnectionMemory& operator=(const ConnectionMemory&) = delete;

    qint64 limit() const { return m_limit; }
    qint64 used() const { return m_used; }
    bool take(qint64 bytes);
    qint64 takeUpTo(qint64 bytes);
    void give(qint64 bytes);

private:
    // What holding `used` bytes costs the server beyond the reserve.
    qint64 beyondReserve(qint64 used) const { return used > m_reserved ? used - m_reserved : 0; }

    std::shared_ptr<ServerMemoryBudget> m_server;
    const qint64 m_limit;
    const qint64 m_reserved;
    qint64 m_used = 0;
};

// Bytes held from a connection's memory, given back when it goes.
class MemoryCharge
{
public:
    explicit MemoryCharge(ConnectionMemory* memory = nullptr) : m_memory(memory) {}
    ~MemoryCharge() { resize(0); }
    MemoryCharge(const MemoryCharge&) = delete;
    MemoryCharge& operator=(const MemoryCharge&) = delete;

    qint64 bytes() const { return m_bytes; }
    // Grows or shrinks the charge; false, leaving it as it was, when the
    // connection's limit or the server's budget refuses the growth. Without a
    // memory every size is granted.
    bool resize(qint64 bytes);
    // Grows the charge by as much of extra as is available; returns what it got.
    qint64 growUpTo(qint64 extra);

private:
    ConnectionMemory* m_memory;
    qint64 m_bytes = 0;
};

// The memory one request has claimed, given back when it is answered. The
// connection's worker opens one around each request; whatever decodes what
// the client sent, on that thread, charges it.
class RequestMemory
{
public:
    explicit RequestMemory(ConnectionMemory* memory);
    ~RequestMemory();
    RequestMemory(const RequestMemory&) = delete;
    RequestMemory& operator=(const RequestMemory&) = delete;

    // The most a decoded form may take per input byte: a row of null cells
    // is a bit a cell on the wire and eight bytes in a store, an empty item
    // one byte and a 32-byte Variant. Granting no more than that keeps a
    // small request from holding the budget others need meanwhile.
    static constexpr qint64 MaxExpansion = 72;
    static constexpr qint64 SmallDecodeBytes = 64 * 1024;

    // Decodes inputBytes with a budget of what they may need, within what is
    // left of the connection's memory, and keeps charged what the decoding
    // used. Outside any request the budget is unlimited.
    template <typename Decode>
    static auto decode(qint64 inputBytes, Decode decode)
    {
        RequestMemory* scope = current();
        if (!scope) {
            DecodeBudget unlimited;
            return decode(unlimited);
        }
        const qint64 before = scope->m_charge.bytes();
        DecodeBudget budget(scope->m_charge.growUpTo(MaxExpansion * inputBytes + SmallDecodeBytes));
        try {
            auto value = decode(budget);
            scope->m_charge.resize(before + budget.used());
            return value;
        } catch (...) {
            scope->m_charge.resize(before);
            throw;
        }
    }

private:
    static RequestMemory* current();

    MemoryCharge m_charge;
    RequestMemory* m_previous;
};

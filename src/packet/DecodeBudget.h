#pragma once

#include "packet/PacketError.h"

#include <QString>
#include <QtGlobal>

#include <limits>

// How much memory decoding one message may claim. A decoder charges each
// allocation before it makes it, so a small input that declares huge counts
// is refused instead of reserving what it declared.
class DecodeBudget
{
public:
    static constexpr qint64 Unlimited = std::numeric_limits<qint64>::max();

    explicit DecodeBudget(qint64 limit = Unlimited) : m_limit(limit) {}

    qint64 limit() const { return m_limit; }
    qint64 used() const { return m_used; }

    // Raises EPacketError with a Spanish message when bytes do not fit.
    void charge(quint64 bytes)
    {
        if (bytes > quint64(m_limit - m_used))
            throw EPacketError(QStringLiteral("Los datos recibidos ocuparían más memoria de la que el servidor "
                                              "admite para un pedido."));
        m_used += qint64(bytes);
    }

private:
    qint64 m_limit;
    qint64 m_used = 0;
};

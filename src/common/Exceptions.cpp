/*
 * Keeps a UTF-8 copy of each message so the pointer from what() stays valid.
 */
#include "common/Exceptions.h"

Exception::Exception(const QString& message)
    : m_message(message)
    , m_utf8(message.toUtf8())
{
}

EAbort::EAbort()
    : Exception(QStringLiteral("Operación cancelada"))
{
}

void Abort()
{
    throw EAbort();
}

/*
 * Logs a broken invariant with its source position, then throws its message as EAssertionFailed.
 */
#include "common/QntrAssert.h"

#include "common/Exceptions.h"

#include <QtGlobal>

void qntrAssertFailed(const QString& message, const char* file, int line)
{
    qWarning("Invariante rota en %s:%d: %s", file, line, qUtf8Printable(message));
    throw EAssertionFailed(message);
}

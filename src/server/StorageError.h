#pragma once

#include "common/Exceptions.h"

#include <QString>

// A statement the database refused. The message is Spanish and generic; the
// database's own text goes only to the server log. nativeCode is the
// SQLSTATE on PostgreSQL and the result code on SQLite, so callers can tell
// a retryable conflict from a broken row.
class EStorageError : public EDatabaseError
{
public:
    EStorageError(const QString& message, const QString& nativeCode, const QString& databaseText)
        : EDatabaseError(message), m_nativeCode(nativeCode), m_databaseText(databaseText)
    {
    }
    const QString& nativeCode() const { return m_nativeCode; }
    const QString& databaseText() const { return m_databaseText; }
    // A serialization failure or deadlock on PostgreSQL: running the whole
    // transaction again may succeed.
    bool isRetryableConflict() const { return m_nativeCode == u"40001" || m_nativeCode == u"40P01"; }
    // What the clerk reads when this conflict outlives the save's retries:
    // only the rule that took the lock knows what the save collided on.
    // Empty: the general busy message.
    const QString& conflictRefusal() const { return m_conflictRefusal; }
    EStorageError namingTheConflict(const QString& refusal) const
    {
        EStorageError named(*this);
        named.m_conflictRefusal = refusal;
        return named;
    }

private:
    QString m_nativeCode;
    QString m_databaseText;
    QString m_conflictRefusal;
};

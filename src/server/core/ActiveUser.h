#pragma once

#include "common/DateTime.h"
#include "server/SqlDialect.h"

#include <QString>
#include <QVariant>

// A user's FEC_ANULADO ("Activo hasta") is the moment he is withdrawn from:
// until then he logs in and his alerts run. The condition takes one bind,
// ActiveUserMoment().
inline QString ActiveUserCondition(const QString& table)
{
    return QStringLiteral("(%1.FEC_ANULADO IS NULL OR %1.FEC_ANULADO > ?)").arg(table);
}

inline QVariant ActiveUserMoment() { return SqlDialect::dateTimeText(TDateTime::now()); }

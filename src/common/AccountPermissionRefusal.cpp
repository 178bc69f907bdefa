#include "common/AccountPermissionRefusal.h"

QString AccountPermissionRefusal(const QString& AccountText)
{
    QString message = QStringLiteral("No tiene permiso para operar sobre la cuenta: %1").arg(AccountText);
    if (!message.endsWith(u'.'))
        message += u'.';
    return message;
}

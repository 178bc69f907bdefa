#pragma once

#include "ServerModule.h"

#include <QHash>
#include <QList>
#include <QString>

struct SessionUser;

// Child module rdmMDU: the menu and its permission rows, users, groups,
// forms with their objects and permissions, system and typed parameters,
// and the calls on them. Every session reads; writing needs the groups
// writeGroups() names for the provider.
class RdmMDU : public ServerModule
{
public:
    RdmMDU();

    // The placeholder prUsuario sends in PSW: a password never leaves the server.
    static QString PasswordPlaceholder();

    // The groups any one of which lets a session apply changes through the
    // provider; empty for a provider every session may write.
    QList<int> writeGroups(const QString& provider) const;
    // Raises an Exception in Spanish when user may not apply changes
    // through the provider.
    void checkWriteRight(const QString& provider, const SessionUser& user) const;

private:
    void declareProviders();
    void declareCalls();

    static Variant GetFrmID(CallContext& context);
    static Variant CanUsrViewTab(CallContext& context);
    static Variant GetParamValue(CallContext& context);
    static Variant ChangeUsrPsw(CallContext& context);
    static Variant ResetUsrPsw(CallContext& context);

    QHash<QString, QList<int>> m_writeGroups; // by provider name in upper case
};

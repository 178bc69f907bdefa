#pragma once

#include "server/ServerModule.h"

#include <QList>
#include <QString>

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

private:
    void declareProviders();
    void declareCalls();

    static Variant GetFrmID(CallContext& context);
    static Variant CanUsrViewTab(CallContext& context);
    static Variant GetParamValue(CallContext& context);
    static Variant ChangeUsrPsw(CallContext& context);
    static Variant ResetUsrPsw(CallContext& context);
    static Variant GetClonePassword(CallContext& context);

};

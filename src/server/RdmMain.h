#pragma once

#include "server/ServerModule.h"

#include <QList>
#include <QString>

// A child module and the numbered property of rdmMain that hands it out.
struct ChildModuleProperty
{
    int number; // 0: reached by name only
    const char16_t* name;
};

// rdmMDL has no property: the client reaches it by name.
inline constexpr ChildModuleProperty RdmMainChildModules[] = {
    {4, u"rdmMDU"},  {6, u"rdmMDG"},  {7, u"rdmMDP"},  {8, u"rdmMDA"},  {9, u"rdmMDC"},  {10, u"rdmMDR"},
    {11, u"rdmMDO"}, {12, u"rdmMDQ"}, {13, u"rdmMDS"}, {14, u"rdmMDB"}, {16, u"rdmMDN"}, {0, u"rdmMDL"},
};

// The main module: login and logout, the system parameters, the server's
// date, the user's alerts, unlocking an idle session, and the properties
// that name the child modules.
class RdmMain : public ServerModule
{
public:
    RdmMain();

    // The one refusal of a login, whichever of user or password was wrong.
    static QString LoginRefusedMessage();

private:
    static Variant Login(CallContext& context);
    static Variant Logout(CallContext& context);
    static Variant GetParamsSys(CallContext& context);
    static Variant GetServerDate(CallContext& context);
    static Variant GetUsrAlertasCount(CallContext& context);
    static Variant CheckUsrAlertas(CallContext& context);
    static Variant UnlockSession(CallContext& context);
};

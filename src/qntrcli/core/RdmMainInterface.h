#pragma once

#include <QString>

// What the client fixes about the server's main module "rdmMain": the numbers
// of its calls, and the numbered properties that hand out the child modules.

enum TRdmMainCall : int {
    rmLogin = 1,
    rmLogout = 2,
    rmGetParamsSys = 3,
    rmGetServerDate = 15,
    rmGetUsrAlertasCount = 17,
    rmCheckUsrAlertas = 18,
    rmUnlockSession = 19,
};

// The multi-dataset apply of rdmMDA, rdmMDC, rdmMDP and rdmMDU.
inline constexpr int MultiApplyCall = 3000;

struct TChildModule
{
    int Property; // 0: reached by name only
    const char16_t* Name;
};

inline constexpr TChildModule ChildModules[] = {
    {4, u"rdmMDU"},  {6, u"rdmMDG"},  {7, u"rdmMDP"},  {8, u"rdmMDA"},  {9, u"rdmMDC"},  {10, u"rdmMDR"},
    {11, u"rdmMDO"}, {12, u"rdmMDQ"}, {13, u"rdmMDS"}, {14, u"rdmMDB"}, {16, u"rdmMDN"}, {0, u"rdmMDL"},
};

// The rdmMain property of a child module ("rdmMDC" gives 9); raises for a
// module without one.
int ChildModuleProperty(const QString& Name);
// The child module a data module's shared connection reaches: "shcMDC" gives
// "rdmMDC". Raises for a name that is no shared connection of a known module.
QString SharedConnectionChildName(const QString& SharedConnectionName);

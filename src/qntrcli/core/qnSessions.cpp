#include "qnSessions.h"

TUserSession& UserSession()
{
    static TUserSession session;
    return session;
}

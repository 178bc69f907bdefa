/*
 * Holds the client's single login session and packs the data sent to open it. LoadSession fills
 * the session from the server's reply, after which GetWorkDate and InGroup answer from the stored
 * fields.
 */
#include "qntrcli/core/qnSessions.h"

#include "common/Exceptions.h"
#include "common/VarToolBox.h"

namespace SessionsUnit {

constexpr int LoginReplyItems = 9;
constexpr int GroupSetBytes = 32;

} // namespace SessionsUnit

TUserSession& UserSession()
{
    static TUserSession session;
    return session;
}

void TUserSession::LoadSession(const Variant& Reply)
{
    using namespace SessionsUnit;
    if (!Reply.isArray() || Reply.count() != LoginReplyItems)
        throw Exception(QStringLiteral("La respuesta del servidor al inicio de sesión no tiene la forma esperada."));
    // Converted first, so that a bad item leaves the session as it was.
    const QString sid = Reply[0].toString();
    const int usrId = VarToInt(Reply[1]);
    const QString usrName = Reply[2].toString();
    const TDateTime workDate = Reply[3].toDateTime();
    // The set travels as text whose characters are its raw bytes.
    const TGroupSet grupos = StrToFlags(Reply[4].toString().toLatin1().left(GroupSetBytes));
    const QString appCaption = Reply[5].toString();
    const TDateTime extraDate = Reply[6].toDateTime();
    const bool alertsEnabled = Reply[7].toBool();
    const int idleSeconds = Reply[8].toInt();

    // ProfileDir, LoginInfo and OnGetDate are not part of the reply and keep their values across a
    // new login.
    SID = sid;
    UsrID = usrId;
    UsrName = usrName;
    WorkDate = workDate;
    Grupos = grupos;
    AppCaption = appCaption;
    ExtraDate = extraDate;
    AlertsEnabled = alertsEnabled;
    IdleSeconds = idleSeconds;
}

TDateTime TUserSession::GetWorkDate()
{
    // A zero date counts as unset. Today's date is stored, not just returned, so later calls start
    // from it.
    if (WorkDate.value() == 0)
        WorkDate = TDateTime::today();
    // The handler receives WorkDate itself by reference, so a date it writes is also remembered.
    if (OnGetDate)
        OnGetDate(*this, WorkDate);
    return WorkDate;
}

bool TUserSession::InGroup(int Group) const
{
    return BitIsActive(Grupos, Group);
}

void PackLoginInfo(const TLoginInfo& Info, Variant& Value)
{
    // The receiver gets these by position, so the order must not change.
    Value = Variant::arrayOf({Info.AppVersion, Info.MidasVersion, Info.ComputerName, Info.LocalIP});
}

/*
 * Registers the calls of rdmMain and carries them out: opening and closing a session, checking the
 * password again to unlock it, sending the system parameters and the date, and counting or
 * evaluating the user's alerts. Login and UnlockSession share one lookup of an active user and one
 * password check, but a wrong password is an exception in the first and a false in the second.
 * Login opens the session that the calls taking a SID then run on. The constructor also adds a
 * call per numbered child module, which answers with that module's name.
 */
#include "server/RdmMain.h"
#include "server/core/AlertRuns.h"

#include "server/core/SecretParameters.h"

#include "server/Database.h"
#include "packet/DataPacket.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/PasswordHash.h"
#include "server/Session.h"
#include "server/core/ActiveUser.h"

#include <QSqlQuery>

#include <optional>

namespace RdmMainDetail {

// LoginInfo must hold exactly this many entries; Login reads entry 2, counting from 0, as the
// computer name.
constexpr int LoginInfoItems = 4;
const QString AppCaption = QStringLiteral("Quentar");

// A row of USUARIOS in two parts: user is what the session is opened with, while the hash stays
// outside it and serves to check the password.
struct StoredUser
{
    SessionUser user;
    QString passwordHash;
};

// The name is matched ignoring case.
std::optional<StoredUser> findActiveUser(Database& database, const QString& clause, const QVariant& bind)
{
    std::optional<StoredUser> found;
    // The clause goes into the SQL as text, so callers pass fixed text with one placeholder and
    // hand the value over in bind. That placeholder stands before those of ActiveUserCondition,
    // hence the order of the two bound values. Without a matching row the result stays empty.
    database.select(
        QStringLiteral("SELECT USR_ID, USR_NAME, PSW, GRUPOS, ALERTS_ON_LOGIN, SESSION_TIMEOUT FROM USUARIOS "
                       "WHERE %1 AND %2")
            .arg(clause, ActiveUserCondition(QStringLiteral("USUARIOS"))),
        {bind, ActiveUserMoment()}, [&](const QSqlQuery& row) {
            StoredUser stored;
            stored.user.userId = row.value(0).toInt();
            stored.user.userName = row.value(1).toString();
            stored.passwordHash = row.value(2).toString();
            stored.user.groups = row.value(3).toByteArray().left(32);
            // Only "S" turns the alerts on; a null or another letter leaves them off.
            stored.user.alertsEnabled = row.value(4).toString() == QLatin1String("S");
            stored.user.idleSeconds = row.value(5).toInt();
            found = stored;
        });
    return found;
}

void checkLoginInfo(const Variant& info)
{
    // An array of three or five entries fails here, as does a value that is no array. Each entry
    // may be text, empty or null, and the loop stops at the first that is none of these, so Login
    // can index entry 2 without a further test.
    bool valid = info.isArray() && info.count() == LoginInfoItems;
    for (int i = 0; valid && i < LoginInfoItems; ++i)
        valid = info[i].isString() || info[i].isEmptyOrNull();
    if (!valid)
        throw Exception(QStringLiteral("La información de inicio de sesión no tiene la forma esperada."));
}

// Alerts of another user are not the session's to read.
void checkOwnUser(const CallContext& context, const Variant& userId)
{
    // The alert calls pass the id the client sent, then query with context.user's own id, so the
    // argument can cause a refusal but cannot choose the user.
    if (userId.toInt() != context.user->userId)
        throw Exception(QStringLiteral("Las alertas de otro usuario no pueden consultarse desde esta sesión."));
}

// Each parameter as reader may read it: a secret one empty for most.
QByteArray parametersPacket(Database& database, const SessionUser* reader)
{
    FieldDesc param;
    param.name = QStringLiteral("PARAM");
    param.type = ftString;
    param.size = 50;
    FieldDesc value;
    value.name = QStringLiteral("VALOR");
    value.type = ftString;
    value.size = 255;
    DataPacket packet;
    // One level with two fields; the positions 0 and 1 used below are PARAM and VALOR in the order
    // given here.
    packet.levels.append(PacketLevel{RecordStore({param, value}), -1, -1, {}});
    RecordStore& store = packet.levels[0].store;
    database.select(QStringLiteral("SELECT PARAM, VALOR FROM PARAM_SYS ORDER BY PARAM_ID"), {},
                    [&](const QSqlQuery& row) {
                        const RecordStore::RowId id = store.appendRow();
                        store.setString(id, 0, row.value(0).toString());
                        // A null VALOR travels as null, distinct from an empty text, and has
                        // nothing for SecretParameters to withhold.
                        if (row.value(1).isNull())
                            store.setNull(id, 1);
                        else
                            store.setString(id, 1,
                                            SecretParameters::Shown(reader, row.value(0).toString(), row.value(1).toString()));
                    });
    return encodePacket(packet);
}

} // namespace RdmMainDetail

RdmMain::RdmMain() : ServerModule(QStringLiteral("rdmMain"))
{
    const QString sid = QStringLiteral("SID");
    // Login and GetServerDate need no session. Where the session is the first argument, SID takes
    // position 0 and the call's own arguments start at 1; Login has no SID, so its user name is
    // argument 0.
    addCall({1, QStringLiteral("Login"),
             {QStringLiteral("UserName"), QStringLiteral("Password"), QStringLiteral("LoginInfo")}, CallSession::None, -1,
             Login});
    addCall({2, QStringLiteral("Logout"), {sid}, CallSession::FirstArgument, -1, Logout});
    addCall({3, QStringLiteral("GetParamsSys"), {sid}, CallSession::FirstArgument, -1, GetParamsSys});
    addCall({15, QStringLiteral("GetServerDate"), {}, CallSession::None, -1, GetServerDate});
    addCall({17, QStringLiteral("GetUsrAlertasCount"), {sid, QStringLiteral("UsrID")}, CallSession::FirstArgument, -1,
             GetUsrAlertasCount});
    addCall({18, QStringLiteral("CheckUsrAlertas"), {sid, QStringLiteral("UsrID"), QStringLiteral("WorkDate")},
             CallSession::FirstArgument, -1, CheckUsrAlertas});
    addCall({19, QStringLiteral("UnlockSession"), {sid, QStringLiteral("UsrID"), QStringLiteral("Password")},
             CallSession::FirstArgument, -1, UnlockSession});
    // The numbers must match those given to addCall above. The calls left out, 3, 15 and 17, just
    // read.
    declareCallRights({{1, WriteRight::ownSession()},
                       {2, WriteRight::ownSession()},
                       {18, WriteRight::ownSession()},
                       {19, WriteRight::ownSession()}});
    // A property hands out its child module's name; the client reaches the
    // module by that name over the same connection.
    for (const ChildModuleProperty& child : RdmMainChildModules) {
        // Number 0 marks a module without a property, so no call is added for it.
        if (child.number == 0)
            continue;
        // The lambda keeps its own copy of the name, since it runs long after this loop has ended.
        const QString name = QString::fromUtf16(child.name);
        addCall({child.number, name, {}, CallSession::Connection, -1, [name](CallContext&) { return Variant(name); }});
    }
}

QString RdmMain::LoginRefusedMessage()
{
    return QStringLiteral("El usuario o la contraseña no son correctos.");
}

Variant RdmMain::Login(CallContext& context)
{
    using namespace RdmMainDetail;
    // The name is trimmed, the password is not: blanks around a password count as part of it.
    const QString userName = context.arguments[0].toString().trimmed();
    const QString password = context.arguments[1].toString();
    checkLoginInfo(context.arguments[2]);
    const std::optional<StoredUser> stored =
        findActiveUser(context.database, QStringLiteral("UPPER(USR_NAME) = UPPER(?)"), userName);
    if (!stored) {
        // An unknown name goes through a password verification too and ends in the same message as
        // a wrong password, so the reply does not tell which of the two failed.
        PasswordHash::verifyAgainstNothing(password);
        throw Exception(LoginRefusedMessage());
    }
    if (!PasswordHash::verify(stored->passwordHash, password))
        throw Exception(LoginRefusedMessage());

    SessionUser user = stored->user;
    user.computerName = context.arguments[2][2].toString().trimmed();
    // The session is opened after the password check, and before its id is read for the reply
    // below.
    context.session.open(user);
    const TDateTime today = TDateTime::today();
    // The client gets these nine values by position, from the session id at 0 to the idle seconds
    // at 8, with today at both 3 and 6. Inserting one in the middle would shift the rest.
    return Variant::arrayOf({context.session.id(), user.userId, user.userName, today,
                             QString::fromLatin1(user.groups), AppCaption, today, user.alertsEnabled,
                             user.idleSeconds});
}

Variant RdmMain::Logout(CallContext& context)
{
    context.session.close();
    return Variant();
}

Variant RdmMain::GetParamsSys(CallContext& context)
{
    return Variant(RdmMainDetail::parametersPacket(context.database, context.user));
}

// A date without its time of day: the client keeps it as "today", stores it
// and compares it with dates a clerk types.
Variant RdmMain::GetServerDate(CallContext&)
{
    return TDateTime::today();
}

Variant RdmMain::GetUsrAlertasCount(CallContext& context)
{
    RdmMainDetail::checkOwnUser(context, context.arguments[1]);
    // An alert counts as unread while its FEC_LEIDO is null.
    return context.database
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ALERTAS_DET WHERE USR_ID = ? AND FEC_LEIDO IS NULL"),
                {context.user->userId})
        .toInt();
}

Variant RdmMain::CheckUsrAlertas(CallContext& context)
{
    // The client asks once logged in: the user's alerts are evaluated now.
    RdmMainDetail::checkOwnUser(context, context.arguments[1]);
    AlertRuns::EvaluateUser(context.database, context.user->userId);
    return Variant();
}

Variant RdmMain::UnlockSession(CallContext& context)
{
    // The user id argument is ignored on purpose: only the session's own
    // user may unlock it.
    const QString password = context.arguments[2].toString();
    const std::optional<RdmMainDetail::StoredUser> stored = RdmMainDetail::findActiveUser(
        context.database, QStringLiteral("USR_ID = ?"), context.user->userId);
    // A user who stopped being active after the login gets the same false as a wrong password; the
    // session itself is not changed here.
    if (!stored) {
        PasswordHash::verifyAgainstNothing(password);
        return false;
    }
    return PasswordHash::verify(stored->passwordHash, password);
}

#include "server/core/UserClone.h"

#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/PasswordHash.h"
#include "server/ServerModule.h"
#include "server/Session.h"

namespace {

enum CloneOption { Branches, Accounts, Books, BookReports, Deposits, Alerts, Groups };

bool ticked(const Variant& options, CloneOption option)
{
    if (!options.isArray() || options.array().size() <= option)
        return false;
    return options.array().at(option).toBool();
}

} // namespace

Variant CloneUser(CallContext& context)
{
    if (!context.user->inGroup(UserAdminGroup))
        throw Exception(u"Solo un administrador de usuarios puede clonar usuarios."_qs);
    const int source = context.arguments[1].toInt();
    const QString name = context.arguments[2].toString().trimmed();
    const QString password = context.arguments[3].toString();
    const Variant& options = context.arguments[7];
    if (name.isEmpty())
        throw Exception(u"Antes debe ingresar el usuario."_qs);
    if (password.trimmed().isEmpty())
        throw Exception(u"Antes debe ingresar la contraseña."_qs);

    Database& database = context.database;
    QVariant created;
    database.writeTransaction([&] {
        QByteArray groups;
        bool found = false;
        QVariant alertsOnLogin;
        QVariant sessionTimeout;
        database.select(u"SELECT GRUPOS, ALERTS_ON_LOGIN, SESSION_TIMEOUT FROM USUARIOS WHERE USR_ID = ?"_qs,
                        {source}, [&](const QSqlQuery& row) {
                            found = true;
                            groups = row.value(0).toByteArray();
                            alertsOnLogin = row.value(1);
                            sessionTimeout = row.value(2);
                        });
        if (!found)
            throw Exception(u"No existe el usuario %1."_qs.arg(source));
        if (database.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE UPPER(USR_NAME) = UPPER(?)"_qs, {name}).toInt() > 0)
            throw Exception(u"Ya existe el usuario \"%1\"."_qs.arg(name));
        const bool copyGroups = ticked(options, Groups);
        if (copyGroups && BitIsActive(StrToFlags(groups), SysAdminGroup) && !context.user->inGroup(SysAdminGroup))
            throw Exception(
                u"Solo un administrador del sistema puede dar o quitar el grupo de administradores del sistema."_qs);
        created = database.insertReturning(
            u"INSERT INTO USUARIOS (USR_NAME, PSW, APELLIDO, NOMBRE, MAIL, ALERTS_ON_LOGIN, SESSION_TIMEOUT, GRUPOS) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
            {name, PasswordHash::hash(password), context.arguments[4].toString().trimmed(),
             context.arguments[5].toString().trimmed(), context.arguments[6].toString().trimmed(), alertsOnLogin,
             sessionTimeout, copyGroups ? groups : StoredGroupSet({})},
            u"USR_ID"_qs);
        if (ticked(options, Branches))
            database.exec(u"INSERT INTO USR_SUC (USR_ID, SUC_ID, DEFECTO) "
                          "SELECT ?, SUC_ID, DEFECTO FROM USR_SUC WHERE USR_ID = ?"_qs,
                          {created, source});
        if (ticked(options, Books))
            database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                          "SELECT PC_ID, ?, TAL_ID, CBTEDEF_ID, DEFECTO FROM PC_USR_TAL WHERE USR_ID = ?"_qs,
                          {created, source});
    });
    return created.toInt();
}

/*
 * Makes a new user from an existing one. CloneUser refuses bad callers and blank values first,
 * then does the rest in one write transaction: it reads the source's row, refuses a taken name,
 * inserts the user and runs a copying step for each ticked option. Those steps all need the
 * generated USR_ID, so the insert into USUARIOS comes before them. Branches, accounts, deposits
 * and alerts go over in one INSERT ... SELECT apiece, with the new id in place of the source's;
 * books go row by row in cloneBooks, because their reports hang from each copy's own key.
 */
#include "server/core/UserClone.h"

#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/PasswordHash.h"
#include "server/ServerModule.h"
#include "server/Session.h"

#include <QSqlQuery>

namespace {

// The values are positions in the options array the caller sends, Branches being 0 and Groups 6.
// Reordering them, or adding one before the end, would make existing callers tick the wrong
// option.
enum CloneOption { Branches, Accounts, Books, BookReports, Deposits, Alerts, Groups };

// Reads an option by position. With an array of three, Books (2) is read, while BookReports (3) is
// past the end and counts as not ticked; so does every option when the value is no array.
bool ticked(const Variant& options, CloneOption option)
{
    if (!options.isArray() || options.array().size() <= option)
        return false;
    return options.array().at(option).toBool();
}

// Each book row of the source, and with reports the reports it prints, under
// the new user.
void cloneBooks(Database& database, int source, const QVariant& created, bool withReports)
{
    // The source's books are all read before the first copy is written, since the copies go into
    // the table being read.
    QList<QVariantList> books;
    database.select(u"SELECT PC_USR_TAL_ID, PC_ID, TAL_ID, CBTEDEF_ID, DEFECTO FROM PC_USR_TAL WHERE USR_ID = ? "
                    "ORDER BY PC_USR_TAL_ID"_qs,
                    {source}, [&](const QSqlQuery& row) {
                        books.append({row.value(0), row.value(1), row.value(2), row.value(3), row.value(4)});
                    });
    for (const QVariantList& book : books) {
        // The old key in book[0] is left out of the insert; the database gives the copy a new one,
        // which its reports need. PC_ID goes over as it is, so a book for any computer stays one.
        const QVariant copy = database.insertReturning(
            u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) VALUES (?, ?, ?, ?, ?)"_qs,
            {book[1], created, book[2], book[3], book[4]}, u"PC_USR_TAL_ID"_qs);
        // The binds follow the order of the question marks: the copy's key is a constant in the
        // select list, the source book's key picks the rows.
        if (withReports)
            database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, IMPRESORA_ID, NRO_ORDEN, OPC_IMP_ID, "
                          "CANT_COPIAS, MAIL_OPC_ID, MAIL_TPL_ID) SELECT REP_SYS_ID, ?, IMPRESORA_ID, NRO_ORDEN, "
                          "OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID, MAIL_TPL_ID FROM PCUSRTAL_REPSYS "
                          "WHERE PC_USR_TAL_ID = ? ORDER BY NRO_ORDEN"_qs,
                          {copy, book[0]});
    }
}

} // namespace

// Takes the source's USR_ID, name, password, surname, first name, e-mail and options from
// arguments 1 to 7. The call needs a logged-in user, because context.user is used at once. Each
// refusal is an exception whose text is meant for the user.
Variant CloneUser(CallContext& context)
{
    if (!context.user->inGroup(UserAdminGroup))
        throw Exception(u"Solo un administrador de usuarios puede clonar usuarios."_qs);
    const int source = context.arguments[1].toInt();
    const QString name = context.arguments[2].toString().trimmed();
    // Not trimmed, unlike the name: spaces at either end are part of the password and get hashed.
    // The trim in the check below only serves to refuse a password made of blanks.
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
        // A flag of its own, because the columns read may be null in a row that does exist.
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
        // Both sides are put in upper case, so "ana" is refused when "ANA" exists.
        if (database.scalar(u"SELECT COUNT(*) FROM USUARIOS WHERE UPPER(USR_NAME) = UPPER(?)"_qs, {name}).toInt() > 0)
            throw Exception(u"Ya existe el usuario \"%1\"."_qs.arg(name));
        const bool copyGroups = ticked(options, Groups);
        // Copying the groups would otherwise let a user administrator create a system
        // administrator. With the groups not ticked, the same source can be cloned, as the new
        // user then starts with an empty group set.
        if (copyGroups && BitIsActive(StrToFlags(groups), SysAdminGroup) && !context.user->inGroup(SysAdminGroup))
            throw Exception(
                u"Solo un administrador del sistema puede dar o quitar el grupo de administradores del sistema."_qs);
        // ALERTS_ON_LOGIN and SESSION_TIMEOUT come from the source whatever the options say.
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
        if (ticked(options, Accounts))
            database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                          "SELECT PC_ID, ?, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID FROM PC_USR_CTA WHERE USR_ID = ?"_qs,
                          {created, source});
        // BookReports is looked at only here, so ticking it without Books copies nothing.
        if (ticked(options, Books))
            cloneBooks(database, source, created, ticked(options, BookReports));
        if (ticked(options, Deposits))
            database.exec(u"INSERT INTO PC_USR_DEP (PC_ID, USR_ID, DEP_ID, DEFECTO, DEP_PERFIL_ID) "
                          "SELECT PC_ID, ?, DEP_ID, DEFECTO, DEP_PERFIL_ID FROM PC_USR_DEP WHERE USR_ID = ?"_qs,
                          {created, source});
        if (ticked(options, Alerts))
            database.exec(u"INSERT INTO PC_USR_ALERT (PC_ID, USR_ID, ALERTA_ID, ALERT_PRI_ID, ENABLED) "
                          "SELECT PC_ID, ?, ALERTA_ID, ALERT_PRI_ID, ENABLED FROM PC_USR_ALERT WHERE USR_ID = ?"_qs,
                          {created, source});
    });
    return created.toInt();
}

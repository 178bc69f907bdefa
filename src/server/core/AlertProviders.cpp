/*
 * Declares the data providers for alerts: editing an alert, reading and marking one of its
 * executions, listing executions, and a user's inbox. Alert statements are checked on saving,
 * because the server later runs them. Changes to an execution are judged against the row stored in
 * the database, not against what the client sent. The listing and the inbox are read-only and take
 * the user from the session, and the inbox also blanks the statements for readers outside
 * SysAdminGroup.
 */
#include "server/core/AlertProviders.h"

#include "common/Exceptions.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ReadOnlyRunner.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/UserAssignmentsSchema.h"
#include "packet/RecordStore.h"

#include <QSqlQuery>

namespace AlertProvidersDetail {

// Null, empty and blank text all end in the caller's "missing" message. Other text must pass as a
// single SELECT.
void checkStatement(const Variant& sql, const QString& missing, const QString& name)
{
    const QString text = sql.isEmptyOrNull() ? QString() : sql.toString().trimmed();
    if (text.isEmpty())
        throw Exception(missing);
    // The message gains the field's name, since both statements go through the same check and the
    // user must know which one failed. Other exception types pass through unchanged.
    try {
        ReadOnlyRunner::checkSingleSelect(text);
    } catch (const EDatabaseError& error) {
        throw Exception(u"%1: %2"_qs.arg(name, error.message()));
    }
}

std::shared_ptr<ProviderDecl> alert()
{
    return ProviderBuilder(u"prAlerta", Tables::Alertas())
        .takeAll()
        .where(u"ALERTA_ID = :ALERTA_ID")
        .param(u"ALERTA_ID")
        .beforeUpdateRecord([](ApplyRow& row) {
            // A deletion leaves no statement to run, so there is nothing to check.
            if (row.kind == ApplyKind::Delete)
                return;
            // The server runs both statements for every user the alert reaches.
            checkStatement(row.current(u"SQL_INDICADOR"_qs), u"Debe completar el indicador SQL."_qs,
                           u"Indicador SQL"_qs);
            checkStatement(row.current(u"SQL_DETALLE"_qs), u"Debe completar el detalle SQL."_qs, u"Detalle SQL"_qs);
        })
        .build();
}

// The found flag tells a missing row from a stored one; the default userId of 0 alone would not. A
// null readOn means unread.
struct StoredExecution
{
    bool found = false;
    int userId = 0;
    QVariant readOn;
};

// Reads by key alone, without filtering by user, so that the caller can give different messages
// for a missing execution and for one of another user.
StoredExecution storedExecution(Database& database, const Variant& key)
{
    StoredExecution stored;
    database.select(u"SELECT USR_ID, FEC_LEIDO FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {key.toInt()},
                    [&](const QSqlQuery& row) {
                        stored.found = true;
                        stored.userId = row.value(0).toInt();
                        stored.readOn = row.value(1);
                    });
    return stored;
}

// One execution of an alert for a user. The server writes executions; their
// user reads them, marks them read once and keeps a note: the stored row
// decides whose it is and whether it was read.
std::shared_ptr<ProviderDecl> execution()
{
    // The columns written by the server are shown but left out of updates; the joined name and
    // description are for display, and ACCION exists only for the client.
    return ProviderBuilder(u"prAlertaDet", Tables::AlertasDet(), u"d")
        .takeAll()
        .unwritten({u"ALERTA_ID", u"USR_ID", u"FEC_INI", u"RESULT"})
        .join(u"JOIN USUARIOS u ON u.USR_ID = d.USR_ID JOIN ALERTAS a ON a.ALERTA_ID = d.ALERTA_ID")
        .show(Tables::Usuarios(), u"u", {u"USR_NAME"})
        .clientOnly(u"ACCION", u"' '", ftString, 1)
        .show(Tables::Alertas(), u"a", {u"DESCRIPCION"})
        .where(u"d.ALERTA_DET_ID = :ALERTA_DET_ID")
        .param(u"ALERTA_DET_ID")
        .beforeUpdateRecord([](ApplyRow& row) {
            // Inserts and deletes both stop here, so the checks below deal with changes to an
            // existing row.
            if (row.kind != ApplyKind::Modify)
                throw Exception(u"Las ejecuciones de alertas las registra el servidor."_qs);
            // The key comes from the old values, which identify the row as it was loaded, even if
            // the new values carry another key.
            const StoredExecution stored = storedExecution(row.database, row.oldValues.value(u"ALERTA_DET_ID"_qs));
            if (!stored.found)
                throw Exception(u"La ejecución de la alerta ya no existe."_qs);
            // Administrators get no exception: they see other users' executions in the list below,
            // but cannot mark them or change their notes.
            if (stored.userId != row.userId())
                throw Exception(u"La ejecución de la alerta pertenece a otro usuario."_qs);
            // Once read, an execution stays read.
            if (!stored.readOn.isNull() && row.current(u"FEC_LEIDO"_qs).isEmptyOrNull())
                throw Exception(u"Una alerta leída no puede volver a marcarse como no leída."_qs);
        })
        .build();
}

// A null ALERTA_ID drops the alert filter, while the user filter still applies: ordinary users get
// their own rows and administrators get everyone's. The CAST gives the parameter a type when it is
// null. Estado is worked out from FEC_LEIDO, so it cannot disagree with it.
std::shared_ptr<ProviderDecl> executionsView()
{
    return ProviderBuilder(u"prAlertasDetView", Tables::AlertasDet(), u"ALERTA_DET")
        .take({u"ALERTA_DET_ID", u"ALERTA_ID", u"USR_ID", u"FEC_INI", u"RESULT", u"FEC_LEIDO", u"NOTA"})
        .join(u"JOIN USUARIOS u ON u.USR_ID = ALERTA_DET.USR_ID")
        .show(Tables::Usuarios(), u"u", {u"USR_NAME"})
        .computed(u"ACCION", u"' '", ftString, 1)
        .computed(u"Estado",
                  u"CAST(CASE WHEN ALERTA_DET.FEC_LEIDO IS NULL THEN 'No Leído' ELSE 'Leído' END AS VARCHAR(10))",
                  ftString, 10)
        // A row read again by its key comes without the alert's id.
        .where(u"(CAST(:ALERTA_ID AS INTEGER) IS NULL OR ALERTA_DET.ALERTA_ID = :ALERTA_ID) "
               "AND (ALERTA_DET.USR_ID = :SESSION_USR_ID OR :SESSION_SYSADMIN = 1)")
        .param(u"ALERTA_ID")
        .sessionUserParam(u"SESSION_USR_ID")
        .sessionGroupParam(u"SESSION_SYSADMIN", SysAdminGroup)
        .readOnly()
        .build();
}

} // namespace AlertProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> AlertProviders()
{
    using namespace AlertProvidersDetail;
    return {alert(), execution(), executionsView()};
}

std::shared_ptr<const ProviderDecl> UserAlertsProvider()
{
    // The LEFT JOIN keeps alerts that have no priority. The row needs an enabled assignment and an
    // active alert; switching off either one hides it. ALERTA_ID is enough as key because the
    // session fixes the user.
    auto provider = ProviderBuilder(u"prUsrAlertas", Tables::PcUsrAlert(), u"PUA")
        .take({u"ALERTA_ID"})
        .join(u"JOIN ALERTAS a ON a.ALERTA_ID = PUA.ALERTA_ID "
              "LEFT JOIN ALERTAS_PRI ap ON ap.ALERT_PRI_ID = PUA.ALERT_PRI_ID")
        .show(Tables::Alertas(), u"a", {u"DESCRIPCION", u"SQL_INDICADOR", u"SQL_DETALLE"})
        .take({u"ALERT_PRI_ID"})
        .show(Tables::AlertasPri(), u"ap", {u"PRIORIDAD", u"COLOR"})
        .computed(u"Valor", u"PUA.VALOR", ftString, 255)
        .keys({u"ALERTA_ID"})
        .where(u"PUA.USR_ID = :USR_ID AND PUA.ENABLED = 'S' AND a.ACTIVO = 'S'")
        .sessionUserParam(u"USR_ID", ftSmallint)
        .readOnly()
        .build();
    // The statements are the administrators', who keep them; the inbox needs
    // only the value they gave.
    provider->withhold = [](RecordStore& store, quint32 row, const SessionUser* reader) {
        // A null reader is treated like an ordinary user, so the statements are blanked for it
        // too.
        if (reader && reader->inGroup(SysAdminGroup))
            return;
        // The columns stay in the record with an empty value, so its layout is the same for every
        // reader. A column that is not in the store gives a negative index and is skipped.
        for (const QString& name : {u"SQL_INDICADOR"_qs, u"SQL_DETALLE"_qs})
            if (const int at = store.indexOf(name); at >= 0)
                store.setValue(row, at, Variant(QString()));
    };
    return provider;
}

/*
 * Extends the process tables and fills them in two migration steps. The first adds columns and an
 * index, then stores the section kinds, the names of the tables they use and the TBL_ID of the
 * sections already there. The second adds demo sections, a process, logged runs and alert queries.
 * It depends on the first, because its sections use kind 4 and look up the TBL_ID of CBTE_DEF,
 * which insertSectionKinds makes sure are there.
 */
#include "server/files/ProcessesSchema.h"

#include "common/DateTime.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/files/ProcessProviders.h"
#include "server/treasury/ValueRulesSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QVariant>

namespace ProcessesSchemaDetail {

constexpr int ValuesSection = 3;
constexpr int DefinitionsSection = 4;

// The two kinds of section the client opens in detail, and the tables they
// name. Kinds keep their numbers: every process's rows refer to them.
void insertSectionKinds(Database& database)
{
    // A kind's row carries a PRC_ID although sections of other processes use the kind too, so the
    // lowest process id is stored; with no processes it is NULL.
    const QVariant anyProcess = database.scalar(u"SELECT MIN(PRC_ID) FROM PROCESOS"_qs);
    // A kind is inserted only when its number is free, so one that is already stored keeps its
    // name and process.
    for (const auto& [kind, name] : {std::pair{ValuesSection, u"Valores"_qs},
                                     std::pair{DefinitionsSection, u"Definiciones de comprobante"_qs}})
        if (database.scalar(u"SELECT COUNT(*) FROM PRC_SEC WHERE PRCSEC_ID = ?"_qs, {kind}).toInt() == 0)
            database.exec(u"INSERT INTO PRC_SEC (PRCSEC_ID, PRC_ID, PRC_SECCION) VALUES (?, ?, ?)"_qs,
                          {kind, anyProcess, name});
    // Rows inserted with explicit ids do not advance a key sequence, so without this a later
    // generated PRCSEC_ID could collide with 3 or 4. An empty text means the dialect has nothing
    // to run.
    const QString sync = database.dialect().keySequenceSyncSql(u"PRC_SEC"_qs, u"PRCSEC_ID"_qs);
    if (!sync.isEmpty())
        database.exec(sync);
    // The check is on the table's name, not its id: a table already listed under another TBL_ID
    // keeps it, and 8901 or 8902 is used only for a new row. For that reason the updates below
    // look the id up by name and do not use these numbers.
    for (const auto& [id, table, key] : {std::tuple{8901, u"VAL_EST_EVOL"_qs, u"VALESTEVOL_ID"_qs},
                                         std::tuple{8902, u"CBTE_DEF"_qs, u"CBTEDEF_ID"_qs}})
        if (database.scalar(u"SELECT COUNT(*) FROM TABLAS WHERE TABLA = ?"_qs, {table}).toInt() == 0)
            database.exec(u"INSERT INTO TABLAS (TBL_ID, TABLA, TABLA_PK) VALUES (?, ?, ?)"_qs, {id, table, key});
    // The table follows from the kind: sections of kind 3 get the id of VAL_EST_EVOL and, in the
    // next statement, those of kind 4 get that of CBTE_DEF. Sections of other kinds are left as
    // they are.
    database.exec(u"UPDATE PRCSECDEF SET TBL_ID = (SELECT TBL_ID FROM TABLAS WHERE TABLA = 'VAL_EST_EVOL') "
                  "WHERE PRCSEC_ID = ?"_qs,
                  {ValuesSection});
    database.exec(u"UPDATE PRCSECDEF SET TBL_ID = (SELECT TBL_ID FROM TABLAS WHERE TABLA = 'CBTE_DEF') "
                  "WHERE PRCSEC_ID = ?"_qs,
                  {DefinitionsSection});
}

// The invoices' process issues the demo's invoice definitions; the transfer
// files' process, and two logged runs, one about a voucher.
void insertDemoProcesses(Database& database)
{
    // Adds one section per definition of process 39, with the definition's key in ID: definitions
    // 12 and 15 would give sections (39, 4, 12) and (39, 4, 15). The EXISTS makes it insert
    // nothing when process 39 is not stored.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID, TBL_ID) "
                  "SELECT 39, ?, CBTEDEF_ID, (SELECT TBL_ID FROM TABLAS WHERE TABLA = 'CBTE_DEF') "
                  "FROM CBTE_DEF WHERE PRC_ID = 39 AND EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = 39)"_qs,
                  {DefinitionsSection});
    database.exec(u"UPDATE PROCESOS SET NOTA = 'Facturas de clientes: definiciones y valores que acepta.' "
                  "WHERE PRC_ID = 39"_qs);
    if (database.scalar(u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {TransferFilesProcess}).toInt() == 0)
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Archivos de transferencias', 1)"_qs,
                      {TransferFilesProcess});
    const QVariant admin = database.scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs,
                                           {QString::fromUtf16(DemoAdminUser)});
    const QVariant voucher = database.scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs);
    // The logs are written in the demo administrator's name, so without that user none is added;
    // the sections and the process inserted above remain.
    if (admin.isNull())
        return;
    // Taken once, so that both logs carry the same time.
    const QString now = SqlDialect::dateTimeText(TDateTime::now());
    const QString insert = u"INSERT INTO PRCLOGS (PRC_ID, BZO_ID, ID, LOG_DESCRIPCION, LOG_MSG, FEC_HORA, USR_ID, "
                           "IS_COMPRESSED) VALUES (?, ?, ?, ?, ?, ?, ?, 'N')"_qs;
    // This log points to a voucher through ID and is left out when there are no vouchers. The one
    // after it needs no voucher and is written either way, with no LOG_MSG.
    if (!voucher.isNull())
        database.exec(insert, {39, 15, voucher, u"El comprobante no generó su asiento."_qs,
                               u"La cuenta contable del artículo no está asignada."_qs, now, admin});
    database.exec(insert, {39, 6, 1, u"Asiento de agrupamiento del día sin comprobantes."_qs, QVariant(), now, admin});
}

// The demo's two alerts look at real rows, each with its priority, and the
// clerk receives them too.
void insertDemoAlerts(Database& database)
{
    // In both alerts the indicator counts with the same condition by which the detail selects, so
    // the figure agrees with the rows listed; a change to one query must be made in the other. The
    // alert is found by its description, and if none matches nothing is updated.
    database.exec(u"UPDATE ALERTAS SET SQL_INDICADOR = ?, SQL_DETALLE = ? WHERE DESCRIPCION = 'Cuotas sociales vencidas'"_qs,
                  {u"SELECT COUNT(*) FROM CBTES WHERE SALDO > 0 AND FEC_VENC IS NOT NULL"_qs,
                   u"SELECT CBTE_ID, FEC_VENC, SALDO FROM CBTES WHERE SALDO > 0 AND FEC_VENC IS NOT NULL "
                   "ORDER BY FEC_VENC, CBTE_ID"_qs});
    database.exec(u"UPDATE ALERTAS SET SQL_INDICADOR = ?, SQL_DETALLE = ? WHERE DESCRIPCION = 'Cheques a depositar hoy'"_qs,
                  {u"SELECT COUNT(*) FROM VALORES WHERE VAL_TIPO_ID = 2 AND IMPORTE > 0"_qs,
                   u"SELECT VAL_ID, IMPORTE FROM VALORES WHERE VAL_TIPO_ID = 2 AND IMPORTE > 0 ORDER BY VAL_ID"_qs});
    // If the alert does not exist, the subquery gives NULL, which equals no ALERTA_ID, so no row
    // changes.
    database.exec(u"UPDATE PC_USR_ALERT SET ALERT_PRI_ID = 1 WHERE ALERTA_ID = "
                  "(SELECT MIN(ALERTA_ID) FROM ALERTAS WHERE DESCRIPCION = 'Cheques a depositar hoy')"_qs);
    // The SELECT yields a row only when both the clerk and the alert exist, and NOT EXISTS drops
    // it when the clerk already has that alert, whatever its priority. PC_ID stays NULL, so the
    // row names the user and no PC.
    database.exec(u"INSERT INTO PC_USR_ALERT (PC_ID, USR_ID, ALERTA_ID, ALERT_PRI_ID, ENABLED) "
                  "SELECT NULL, u.USR_ID, a.ALERTA_ID, 2, 'S' FROM USUARIOS u, ALERTAS a WHERE u.USR_NAME = ? "
                  "AND a.DESCRIPCION = 'Cuotas sociales vencidas' AND NOT EXISTS (SELECT 1 FROM PC_USR_ALERT x "
                  "WHERE x.USR_ID = u.USR_ID AND x.ALERTA_ID = a.ALERTA_ID)"_qs,
                  {QString::fromUtf16(DemoClerkUser)});
}

} // namespace ProcessesSchemaDetail

void AddProcessesMigrations(Migrations& migrations)
{
    using namespace ProcessesSchemaDetail;
    MigrationStep schema;
    schema.version = 1;
    schema.addedColumns = {{&Tables::Procesos(), u"NOTA"_qs},
                           {&Tables::Procesos(), u"FEC_UPD"_qs},
                           {&Tables::PrcSecDef(), u"TBL_ID"_qs},
                           {&Tables::PcUsrAlert(), u"VALOR"_qs}};
    // The log browser asks for a period.
    schema.statements = {u"CREATE INDEX PRCLOGS_FECHA ON PRCLOGS (FEC_HORA)"_qs};
    // This code writes PRCSECDEF.TBL_ID, so it needs that column, added above, to exist when it
    // runs.
    schema.code = insertSectionKinds;
    MigrationStep demo;
    demo.version = 2;
    // A step holds one function, so the lambda joins the two inserts; neither uses rows written by
    // the other.
    demo.code = [](Database& database) {
        insertDemoProcesses(database);
        insertDemoAlerts(database);
    };
    migrations.add(u"processes"_qs, {schema, demo});
}

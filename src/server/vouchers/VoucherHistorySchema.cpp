/*
 * Declares the tables that record a voucher's states, changes, web counterpart and rates, and the
 * migration that creates them. Each declaration is a static built on first call, and references
 * reach other tables through their own functions, so initialisation order between sources does not
 * matter. The migration also adds rows to CBTE_ESTADOS, which must exist by then.
 */
#include "server/vouchers/VoucherHistorySchema.h"

#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

const TableDecl& Tables::CbteEstHist()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_EST_HIST", {
        Key(u"ITEM_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"CBTE_EST_ID").required().references(CbteEstados()),
        DateTime(u"FECHA").required(),
        Smallint(u"USR_ID").references(Usuarios()),
    }, {Index(u"CBTE_EST_HIST_CBTE", u"CBTE_ID")}};
    return table;
}

const TableDecl& Tables::CbteAudit()
{
    using namespace TableColumns;
    // The database itself refuses a TIPO_MOV outside 0 to 2, so a new kind of change needs this
    // check widened too. USR_ID may be null.
    static const TableDecl table{u"CBTE_AUDIT", {
        Key(u"AUDIT_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"TIPO_MOV").required().check(u"TIPO_MOV IN (0, 1, 2)"),
        DateTime(u"FECHA_HORA").required(),
        Smallint(u"USR_ID").references(Usuarios()),
    }, {Index(u"CBTE_AUDIT_CBTE", u"CBTE_ID")}};
    return table;
}

const TableDecl& Tables::BzoSync()
{
    using namespace TableColumns;
    // ID_QNTR has no foreign key, as what it refers to depends on BZO_ID. ID_WEB may be null, so a
    // row can exist without a web counterpart.
    static const TableDecl table{u"BZO_SYNC", {
        Key(u"BZO_SYNC_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID_QNTR").required(),
        Integer(u"ID_WEB"),
        Text(u"FEC_PAGO", 1),
        Text(u"FEC_PAGO_SYNC", 1),
        Text(u"CBTE_EST_SYNC", 1),
        DateTime(u"FEC_ALTA"),
    }, {Index(u"BZO_SYNC_OBJETO", u"BZO_ID, ID_QNTR")}};
    return table;
}

const TableDecl& Tables::CbteTasas()
{
    using namespace TableColumns;
    // Only the voucher and the date are required; any of the four figures may be missing from a
    // row.
    static const TableDecl table{u"CBTE_TASAS", {
        Key(u"CBTE_TASA_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Date(u"FECHA").required(),
        Smallint(u"USR_ID").references(Usuarios()),
        DateTime(u"FEC_ALTA"),
        Bcd(u"PORC_TASA", 18, 4),
        Bcd(u"TASA_SERV_ORIG", 18, 4),
        Bcd(u"TASA_SERV_CALC", 18, 4),
        Bcd(u"AJUSTE_TASA", 18, 4),
    }, {Index(u"CBTE_TASAS_CBTE", u"CBTE_ID")}};
    return table;
}

void AddVoucherHistoryMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Addresses of the statics above, which live as long as the program.
    schema.tables = {&Tables::CbteEstHist(), &Tables::CbteAudit(), &Tables::BzoSync(), &Tables::CbteTasas()};
    schema.code = [](Database& database) {
        const QList<QPair<int, QString>> states{{7, u"Pendiente de aprobación"_qs}, {8, u"Aprobado"_qs},
                                                {9, u"Rechazado"_qs},              {14, u"Revertido"_qs},
                                                {15, u"Anulado (FCE)"_qs},         {18, u"Rechazado (FCE)"_qs},
                                                {19, u"Aceptado (FCE)"_qs}};
        // Looked up by id alone: where state 9 already exists the count is 1, the insert is
        // skipped and its present name stays, even if it differs from the one listed.
        for (const auto& [id, name] : states)
            if (database.scalar(u"SELECT COUNT(*) FROM CBTE_ESTADOS WHERE CBTE_EST_ID = ?"_qs, {id}).toInt() == 0)
                database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (?, ?)"_qs, {id, name});
    };
    migrations.add(u"voucher_history"_qs, {schema});
}

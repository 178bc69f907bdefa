/*
 * Declares the table of date-control periods and the migration that creates it, both from the one
 * declaration in Tables::CbteCtrlFec().
 */
#include "server/vouchers/DateControlSchema.h"

#include "server/CoreSchema.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"

const TableDecl& Tables::CbteCtrlFec()
{
    using namespace TableColumns;
    // The index orders by voucher type and then by key, so the latest period of one type is found
    // without reading the others.
    static const TableDecl table{u"CBTE_CTRLFEC", {
        Key(u"CBTE_CTRLFEC_ID"),
        Smallint(u"BZO_ID").required().references(BizObj()),
        Smallint(u"CBTETIPO_ID").required().references(CbteTipos()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Smallint(u"USR_ID").references(Usuarios()),
        DateTime(u"FEC_ALTA"),
    }, {Index(u"CBTE_CTRLFEC_TIPO", u"CBTETIPO_ID, CBTE_CTRLFEC_ID")}};
    return table;
}

void AddDateControlMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteCtrlFec()};
    migrations.add(u"date_control"_qs, {schema});
}

/*
 * Reads the few columns of a voucher definition that the save's rules decide by, keeping the
 * answer per definition for the apply.
 */
#include "server/vouchers/VoucherSaveDefinition.h"

#include "server/ApplyReads.h"
#include "server/Database.h"

#include <QSqlQuery>

VoucherSaveDefinition VoucherSaveDefinition::of(Database& database, qint64 definition)
{
    // A definition without a row comes back with found false and its numbers at 0; a null PRC_ID
    // also reads as 0.
    return ApplyReads::once<VoucherSaveDefinition>(database, u"CBTE_DEF"_qs, u"save"_qs, definition, [&] {
        VoucherSaveDefinition read;
        database.select(u"SELECT BZO_ID, CBTETIPO_ID, PRC_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition},
                        [&](const QSqlQuery& row) {
                            read.found = true;
                            read.bzoId = row.value(0).toInt();
                            read.voucherType = row.value(1).toInt();
                            read.process = row.value(2).toInt();
                        });
        return read;
    });
}

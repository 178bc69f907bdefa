#include "server/accounting/DemoVoucherEntries.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/JournalEntries.h"

#include <QList>
#include <QSqlQuery>

namespace DemoVoucherEntriesDetail {

constexpr int DefinitionsKind = 6;
constexpr int OpenYear = 1;
constexpr int CurrentYear = 2;

// The definition's flag, set only when its value is "S".
QString flagSet(const QString& name)
{
    return u"EXISTS (SELECT 1 FROM BZO_PROP_DEF v JOIN BZO_PROPS p ON p.BZO_ID = v.BZO_ID "
           "AND p.BZOPROP_ID = v.BZOPROP_ID WHERE v.BZO_ID = %1 AND v.ID = c.CBTEDEF_ID AND p.PROP_NAME = '%2' "
           "AND v.VALOR = 'S')"_qs.arg(DefinitionsKind)
        .arg(name);
}

void bookTheirEntries(Database& database)
{
    QList<qint64> vouchers;
    // A provider's invoice would book its VAT and goods on the sales side,
    // the only accounts its taxes and articles have: it waits for the clerk.
    database.select(u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE %1 AND %2 "
                    "AND NOT (d.BZO_ID = 2 AND COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) = 1) AND NOT EXISTS (SELECT 1 FROM CBL_ASI_CBTES a "
                    "WHERE a.CBTE_ID = c.CBTE_ID) AND EXISTS (SELECT 1 FROM CBL_EJERCICIOS e WHERE e.FEC_INI <= "
                    "c.FEC_EMISION AND e.FEC_FIN >= c.FEC_EMISION AND e.CBL_EJER_EST_ID IN (?, ?)) "
                    "ORDER BY c.FEC_EMISION, c.CBTE_ID"_qs.arg(flagSet(u"GENERA_ASIENTO"_qs),
                                                               flagSet(u"GEN_ASI_ONLINE"_qs)),
                    {OpenYear, CurrentYear}, [&](const QSqlQuery& row) { vouchers.append(row.value(0).toLongLong()); });
    const int userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    for (const qint64 voucher : vouchers)
        JournalEntries::GenerateVoucherEntry(database, userId, voucher, 0);
}

} // namespace DemoVoucherEntriesDetail

void AddDemoVoucherEntriesMigrations(Migrations& migrations)
{
    migrations.add(u"demo_voucher_entries"_qs, {MigrationStep(1, {}, DemoVoucherEntriesDetail::bookTheirEntries)});
}

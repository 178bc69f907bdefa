#include "server/vouchers/SaleVoucherBooksDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/JournalEntries.h"
#include "server/core/BzoPropsSchema.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace SaleVoucherBooksDemoDetail {

constexpr int Clients = 1;
constexpr int CreditNoteDefinition = 3;
constexpr int InvoiceDefinition = 1;
constexpr int InForce = 1;

// The credit note's definition left the property out, so its dialog took
// it for a hand-numbered voucher although its books number it.
void numberCreditNotesFromTheirBooks(Database& database)
{
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT p.BZO_ID, p.BZOPROP_ID, ?, 'S' "
                  "FROM BZO_PROPS p WHERE p.BZO_ID = ? AND p.PROP_NAME = 'USA_TALONARIO' AND NOT EXISTS "
                  "(SELECT 1 FROM BZO_PROP_DEF d WHERE d.BZO_ID = p.BZO_ID AND d.BZOPROP_ID = p.BZOPROP_ID "
                  "AND d.ID = ?)"_qs,
                  {CreditNoteDefinition, BzoCbteDef, CreditNoteDefinition});
}

// A line saved without discounts or surcharges has its prices after them
// equal to its prices: a returns note checks what it gives back against
// the invoice's final price after discounts.
void priceLinesAfterDiscounts(Database& database)
{
    const QString lines = u"CBTE_ID IN (SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                          "WHERE d.BZO_ID = %1 AND COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) IN (1, 2, 3)) "
                          "AND COALESCE(IMP_DTO_RGO, 0) = 0 AND COALESCE(PORC_DTO_RGO, 0) = 0"_qs.arg(Clients);
    for (const auto& [after, before] : {std::pair{u"PR_NETO_DR"_qs, u"PR_NETO"_qs},
                                        std::pair{u"PR_FINAL_DR"_qs, u"PR_FINAL"_qs},
                                        std::pair{u"PR_NETO_DET_DR"_qs, u"PR_NETO"_qs},
                                        std::pair{u"PR_FINAL_DET_DR"_qs, u"PR_FINAL"_qs}})
        database.exec(u"UPDATE CBTE_DET SET %1 = %2 WHERE %1 IS NULL AND %2 IS NOT NULL AND %3"_qs.arg(after, before,
                                                                                                        lines));
}

// The invoices in force of the two shop clients get the entry their save
// books (their definition books it on saving): an annulled or rejected
// invoice lost it when it was closed, and one pending approval is booked
// once approved. The one invoice the demo booked already is booked again
// with the others, so the journal numbers them in the order of their days,
// unless a later entry stands after it. An invoice the entry generation
// refuses (a year closed on an existing database) is left for the clerk.
void bookInvoiceEntries(Database& database)
{
    QList<qint64> invoices;
    const QString ofTheShopClients = u"FROM CBTES c JOIN CLIENTES k ON k.CLI_ID = c.ID WHERE k.COD_CLI IN ('000003', "
                                     "'000004') AND c.CBTEDEF_ID = %1 AND c.CBTE_EST_ID = %2"_qs.arg(InvoiceDefinition)
                                         .arg(InForce);
    database.select(u"SELECT c.CBTE_ID %1 ORDER BY c.FEC_EMISION, c.CBTE_ID"_qs.arg(ofTheShopClients), {},
                    [&](const QSqlQuery& row) { invoices.append(row.value(0).toLongLong()); });
    const QString theirEntries = u"SELECT a.CBL_ASI_ID FROM CBL_ASI_CBTES a WHERE a.CBTE_ID IN (SELECT c.CBTE_ID %1)"_qs
                                     .arg(ofTheShopClients);
    const bool entriesAreLast =
        database.scalar(u"SELECT COUNT(*) FROM CBL_ASIENTOS e WHERE e.CBL_ASI_ID NOT IN (%1) AND EXISTS (SELECT 1 FROM "
                        "CBL_ASIENTOS b WHERE b.CBL_ASI_ID IN (%1) AND b.CBL_EJER_ID = e.CBL_EJER_ID "
                        "AND b.NRO_ASIENTO < e.NRO_ASIENTO)"_qs.arg(theirEntries))
            .toInt()
        == 0;
    const int userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    for (const qint64 invoice : invoices) {
        if (JournalEntries::VoucherEntryId(database, invoice) > 0) {
            if (!entriesAreLast)
                continue;
            JournalEntries::DeleteVoucherEntries(database, invoice, {userId, false});
        }
    }
    for (const qint64 invoice : invoices)
        if (JournalEntries::VoucherEntryId(database, invoice) <= 0)
            JournalEntries::GenerateVoucherEntry(database, userId, invoice, 0);
}

} // namespace SaleVoucherBooksDemoDetail

void AddSaleVoucherBooksDemoMigrations(Migrations& migrations)
{
    using namespace SaleVoucherBooksDemoDetail;
    migrations.add(u"sale_voucher_books_demo"_qs, {MigrationStep(1, {}, numberCreditNotesFromTheirBooks),
                                                   MigrationStep(2, {}, priceLinesAfterDiscounts),
                                                   MigrationStep(3, {}, bookInvoiceEntries)});
}

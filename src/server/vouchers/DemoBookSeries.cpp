#include "server/vouchers/DemoBookSeries.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherStatesDemo.h"

#include <QList>
#include <QStringList>
#include <QSqlQuery>
#include <QVariant>

namespace DemoBookSeriesDetail {

constexpr int InvoiceDefinition = 1;

// The shop clients' invoices as shipped: A 7601 to 7605 and 7701 to 7703,
// B 9101 and 9102, all at point of sale 3.
const QList<int> ShippedInvoiceNumbers{7601, 7602, 7603, 7604, 7605, 7701, 7702, 7703, 9101, 9102};

// Vouchers the demo put on a book without their series: the server gives
// every voucher it numbers one, so these are the demo's own.
void giveBookedVouchersTheirSeries(Database& database)
{
    struct Unnumbered
    {
        qint64 cbteId;
        int talId;
        TDateTime issued;
    };
    QList<Unnumbered> vouchers;
    database.select(u"SELECT c.CBTE_ID, c.TAL_ID, c.FEC_EMISION FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID "
                    "WHERE c.NRO_PERIODO IS NULL AND c.CBTE_NRO > 0 AND t.IMPR_FISCAL_ID IS NULL ORDER BY c.CBTE_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        vouchers.append({row.value(0).toLongLong(), row.value(1).toInt(),
                                         database.dialect()
                                             .fromSqlValue(row.value(2), ftDate, u"FEC_EMISION"_qs)
                                             .toDateTime()});
                    });
    for (const Unnumbered& voucher : vouchers) {
        const VoucherBook book = VoucherBook::load(database, voucher.talId);
        database.exec(u"UPDATE CBTES SET NRO_PERIODO = ?, CBTETIPO_ID = COALESCE(CBTETIPO_ID, "
                      "(SELECT d.CBTETIPO_ID FROM CBTE_DEF d WHERE d.CBTEDEF_ID = CBTES.CBTEDEF_ID)) WHERE CBTE_ID = ?"_qs,
                      {NumberingPeriod(book.resetBy, voucher.issued), voucher.cbteId});
    }
}

// The shop invoices in force now stand on electronic books: the demo
// authority authorises them in their order, as it did the invoices issued
// on those books since. One it refuses stays pending, as a clerk's would.
void authoriseShippedInvoices(Database& database)
{
    QStringList placeholders;
    QVariantList binds{InvoiceDefinition};
    for (const int number : ShippedInvoiceNumbers) {
        placeholders.append(u"?"_qs);
        binds.append(number);
    }
    QList<std::pair<qint64, int>> invoices;
    database.select(u"SELECT c.CBTE_ID, t.WEB_SERV_ID FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID "
                    "WHERE c.CBTEDEF_ID = ? AND c.CBTE_NRO IN (%1) AND c.CBTE_EST_ID = 1 AND t.WEB_SERV_ID > 0 "
                    "AND COALESCE(c.CAE, '') = '' ORDER BY c.CBTE_PTOVTA, c.CBTE_LETRA, c.CBTE_NRO"_qs.arg(
                        placeholders.join(u", "_qs)),
                    binds, [&](const QSqlQuery& row) {
                        invoices.append({row.value(0).toLongLong(), row.value(1).toInt()});
                    });
    const int userId = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    for (const auto& [invoice, service] : invoices)
        SimulatedTaxAuthority::AuthoriseVoucher(database, service, invoice, userId);
}

void numberOnAfterTheDemo(Database& database)
{
    giveBookedVouchersTheirSeries(database);
    PutDemoVouchersOnTheirBooks(database, InvoiceDefinition, ShippedInvoiceNumbers);
    authoriseShippedInvoices(database);
    QList<int> books;
    database.select(u"SELECT TAL_ID FROM TALONARIOS WHERE NRO_AUTOMATICO = 'S' AND IMPR_FISCAL_ID IS NULL "
                    "ORDER BY TAL_ID"_qs,
                    {}, [&](const QSqlQuery& row) { books.append(row.value(0).toInt()); });
    for (const int talId : books)
        RaiseDemoBookCounters(database, VoucherBook::load(database, talId));
}

} // namespace DemoBookSeriesDetail

void AddDemoBookSeriesMigrations(Migrations& migrations)
{
    migrations.add(u"demo_book_series"_qs, {MigrationStep(1, {}, DemoBookSeriesDetail::numberOnAfterTheDemo)});
}

#include "server/purchases/ProviderVouchersDemo.h"

#include "common/Currency.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/AccountingDemo.h"
#include "server/purchases/PurchasesSchema.h"
#include "server/vouchers/ImputationBalances.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace ProviderVouchersDemoDetail {

constexpr int Providers = 2;
constexpr int TaxObject = 17;
constexpr int Vat21 = 1;
constexpr int Vat105 = 2;
constexpr int Cash = 1;
constexpr int MoneyOut = 2;
constexpr int MainCashBoxType = 101;
constexpr int StatementOrderDefinition = 134;
constexpr int PaidOrderNumber = 3401;

QString text(Currency amount) { return amount.toString(); }

// A tax-inclusive total split into its net and its VAT at the rate, the VAT
// rounded to cents as the footer computes it.
struct VatSplit
{
    Currency net, vat, total;
};

VatSplit splitTotal(Currency total, Currency rate)
{
    const Currency hundred = Currency::fromInt(100);
    const Currency net = (total * hundred / (hundred + rate)).roundedHalfAwayFromZero(2);
    return {net, total - net, total};
}

// One line of the article at the unit prices (net and with VAT), its tax
// and the voucher's footer: subtotal, total and the VAT row the VAT book reads.
void insertTaxedLine(Database& database, const QVariant& voucher, const QVariant& article, const QString& description,
                     Currency quantity, Currency unitNet, Currency unitFinal, int tax, Currency rate,
                     const QString& taxName)
{
    const Currency net = (quantity * unitNet).roundedHalfAwayFromZero(2);
    const Currency total = (quantity * unitFinal).roundedHalfAwayFromZero(2);
    const Currency vat = total - net;
    const QVariant line = database.insertReturning(
        u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DET_DR, "
        "PR_FINAL_DET_DR, PR_NETO_DR, PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
        {voucher, description, text(quantity), text(unitNet), text(unitFinal), text(unitNet), text(unitFinal),
         text(unitNet), text(unitFinal), text(total), text(total), article},
        u"CBTEDET_ID"_qs);
    database.exec(u"INSERT INTO CBTE_DET_IMPTO (CBTEDET_ID, IMPTO_ID, IMPTO_MONTO_FIJO, ALICUOTA, BASE_IMPONIBLE, "
                  "MONTO_IMPTO) VALUES (?, ?, 0, ?, ?, ?)"_qs,
                  {line, tax, text(rate), text(net), text(vat)});
    const QString footer = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, PORC, BASE_IMPONIBLE, "
                           "MONTO_IMPTO, IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;
    database.exec(footer, {voucher, -100, u"Subtotal"_qs, QVariant(), QVariant(), u"0"_qs, text(net), text(vat),
                           text(total)});
    database.exec(footer, {voucher, 0, u"Total"_qs, QVariant(), QVariant(), u"0"_qs, text(net), text(vat), text(total)});
    database.exec(footer, {voucher, 100, taxName, TaxObject, tax, text(rate), text(net), text(vat), text(vat)});
}

// What a provider's invoice owes is owed to the providers, as the other
// provider vouchers' definitions already book it.
void assignInvoiceAccounts(Database& database)
{
    using namespace PurchasesDemo;
    for (const int definition : {InvoiceDefinition, FinancialCreditNoteDefinition, FinancialDebitNoteDefinition,
                                 ReturnsNoteDefinition})
        AssignDemoAccount(database, DemoAccounting::DefinitionsKind, definition, DemoAccounting::CreditorsAccount);
}

// Óptica Visión Norte's invoices of the members' orders, A 0007-00008251 to
// 8253, were stored with their totals alone: each bills the glasses of one
// order at 10.5 % VAT, which splits each total exactly.
void completeOpticsInvoices(Database& database)
{
    const QVariant article = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = 'GASVAR'"_qs);
    if (article.isNull())
        return;
    const Currency rate = Currency::parse(u"10.5"_qs);
    database.select(
        u"SELECT c.CBTE_ID, c.CBTE_NRO, c.IMPORTE FROM CBTES c JOIN PROVEEDORES v ON v.PROV_ID = c.ID "
        "WHERE c.CBTEDEF_ID = ? AND v.COD_PROV = '8250' AND c.CBTE_PTOVTA = 7 AND c.CBTE_LETRA = 'A' "
        "AND c.CBTE_NRO BETWEEN 8251 AND 8253 AND NOT EXISTS (SELECT 1 FROM CBTE_DET d WHERE d.CBTE_ID = c.CBTE_ID) "
        "ORDER BY c.CBTE_ID"_qs,
        {PurchasesDemo::InvoiceDefinition}, [&](const QSqlQuery& row) {
            const QVariant voucher = row.value(0);
            const VatSplit split = splitTotal(Currency::parse(row.value(2).toString()), rate);
            insertTaxedLine(database, voucher, article,
                            u"Anteojos recetados - orden de asociado N° %1"_qs.arg(row.value(1).toInt() - 8250),
                            Currency::fromInt(1), split.net, split.total, Vat105, rate, u"IVA 10,5%"_qs);
        });
    // Their counterparty data as the provider stands registered.
    database.exec(u"UPDATE CBTE_DATOS SET IVA_CLASIF_ID = (SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = 'RI'), "
                  "IVA_CLASIF = (SELECT IVA_CLASIF FROM IVA_CLASIF WHERE COD_IVA = 'RI') WHERE COD_BZO = '8250' "
                  "AND IVA_CLASIF_ID IS NULL AND CBTE_ID IN (SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = ?)"_qs,
                  {PurchasesDemo::InvoiceDefinition});
}

struct Provider
{
    QVariant id, account, name;
};

Provider distribuidoraDelSur(Database& database)
{
    Provider provider;
    database.select(u"SELECT v.PROV_ID, (SELECT MIN(c.CTA_ID) FROM CUENTAS c WHERE c.BZO_ID = ? AND c.ID = v.PROV_ID "
                    "AND c.CTA_TIPO_ID = ?), p.RZ_SOC FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
                    "WHERE v.PROV_ID = ?"_qs,
                    {Providers, PurchasesDemo::ProviderAccountType, PurchasesDemo::DistribuidoraDelSur},
                    [&](const QSqlQuery& row) { provider = {row.value(0), row.value(1), row.value(2)}; });
    return provider;
}

// Distribuidora del Sur's invoice of the order: three mates at the price of
// its first invoice, 0003-00001301-A of 5 November 2026, due a month later.
QVariant insertOrderedInvoice(Database& database, const Provider& provider)
{
    using namespace PurchasesDemo;
    const Currency total = Currency::fromInt(3630);
    const QVariant invoice = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
        "FEC_INGRESO, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID, PRC_ID, "
        "CBTE_ELECTR, FEC_ALTA) VALUES (?, 1, 1, ?, ?, '2026-11-05', '2026-11-05', '2026-12-05', '2026-11-06', 3, 1301, "
        "'A', ?, ?, 2, 'S', (SELECT MIN(USR_ID) FROM USUARIOS), ?, 'N', '2026-11-06 10:00:00.000')"_qs,
        {InvoiceDefinition, provider.account, provider.id, text(total), text(total), InvoiceProcess}, u"CBTE_ID"_qs);
    const QVariant mate = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = 'MATE01'"_qs);
    insertTaxedLine(database, invoice, mate,
                    database.scalar(u"SELECT DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {mate}).toString(),
                    Currency::fromInt(3), Currency::fromInt(1000), Currency::fromInt(1210), Vat21,
                    Currency::fromInt(21), u"IVA 21%"_qs);
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, CUIT, IVA_CLASIF_ID, DOMICILIO, LOC_ID, IVA_CLASIF, "
                  "LOCALIDAD, CP, COD_BZO, NOM_FANTASIA) SELECT ?, RZ_SOC, CUIT, IVA_CLASIF_ID, DOMICILIO, LOC_ID, "
                  "IVA_CLASIF, LOCALIDAD, CP, COD_BZO, NOM_FANTASIA FROM CBTE_DATOS WHERE CBTE_DATO_ID = "
                  "(SELECT MIN(d.CBTE_DATO_ID) FROM CBTE_DATOS d JOIN CBTES c ON c.CBTE_ID = d.CBTE_ID "
                  "WHERE c.CBTEDEF_ID = ? AND c.ID = ? AND c.CBTE_NRO = 1234)"_qs,
                  {invoice, InvoiceDefinition, provider.id});
    return invoice;
}

// What an order of Distribuidora del Sur pays of one invoice.
struct OrderPayment
{
    QVariant invoice;
    Currency amount;
};

QVariant orderOf(Database& database, const Provider& provider, int number)
{
    return database.scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = ? AND ID = ?"_qs,
                           {StatementOrderDefinition, number, provider.id});
}

// An order as the order dialog saves one: its concept line and footer for
// what it hands over (its total less what it withheld), and, when it
// stands, the imputations that lower each invoice's balance and the cash
// that leaves the main box. An annulled order keeps its line and footer; its
// imputations went with the annulment.
void payOrder(Database& database, const Provider& provider, const QVariant& order, const QString& issued,
              const QList<OrderPayment>& payments, Currency withheld)
{
    const QVariant orderConcept = database.scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = 'ORDPAG'"_qs);
    const QVariant box = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 5 AND CTA_TIPO_ID = ? "
                                         "AND DEFECTO = 'S'"_qs,
                                         {MainCashBoxType});
    if (order.isNull() || orderConcept.isNull() || box.isNull() || provider.account.isNull()
        || database.scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {order}).toInt() > 0)
        return;
    const bool standing = database.scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {order}).toInt() != 0;
    Currency total;
    for (const OrderPayment& payment : payments)
        total += payment.amount;
    const Currency paid = total - withheld;
    const QVariant user = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
    for (const OrderPayment& payment : payments) {
        if (!standing)
            break;
        database.exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, SALDO, IMP_RGO, IMP_DTO, "
                      "MONTO_IMPUT, BZO_ID, ID, CTA_ID, USR_ID, FEC_EMISION) SELECT ?, CBTE_ID, ?, SALDO, 0, 0, ?, ?, ?, "
                      "?, ?, ? FROM CBTES WHERE CBTE_ID = ?"_qs,
                      {order, order, text(payment.amount), Providers, provider.id, provider.account, user, issued,
                       payment.invoice});
        Imputation imputation;
        imputation.recordedBy = order.toLongLong();
        imputation.cancelled = payment.invoice.toLongLong();
        imputation.applied = order.toLongLong();
        imputation.amount = payment.amount;
        ApplyImputation(database, imputation);
    }
    database.exec(u"UPDATE CBTES SET CTA_ID = ?, IMP_DOCUMENTADO = ?, COND_VTA_ID = 1 WHERE CBTE_ID = ?"_qs,
                  {provider.account, text(paid), order});
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, PR_NETO_DR, "
                  "PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, ?, 1, ?, ?, ?, ?, 0, ?, "
                  "ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
                  {order,
                   database.scalar(u"SELECT DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {orderConcept}).toString()
                       + u": "_qs + provider.name.toString(),
                   text(paid), text(paid), text(paid), text(paid), text(paid), orderConcept});
    const QString footer = u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, "
                           "IMPORTE) VALUES (?, ?, ?, 0, ?, 0, ?)"_qs;
    const struct
    {
        int order;
        const char16_t* text;
        Currency amount;
    } footers[] = {{0, u"Total", total},
                   {1, u"Retenciones", withheld},
                   {2, u"OTROS DÉBITOS", Currency()},
                   {3, u"A Pagar", paid}};
    for (const auto& row : footers)
        database.exec(footer, {order, row.order, QString::fromUtf16(row.text), text(row.amount), text(row.amount)});
    // The withholding was made on what the order pays of its first invoice.
    database.exec(u"UPDATE CBTE_RETENCIONES SET CBTE_ORG_ID = ? WHERE CBTE_ID = ? AND CBTE_ORG_ID = -1"_qs,
                  {payments.first().invoice, order});
    if (!standing)
        return;
    const QVariant cash = database.insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, ?)"_qs,
                                                   {Cash, text(paid)}, u"VAL_ID"_qs);
    database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, "
                  "FEC_CD) VALUES (?, ?, ?, ?, 1, ?, ?, ?)"_qs,
                  {box, order, cash, MoneyOut, issued, text(paid), issued});
}

// Order 0001-00003401 of 20 November 2026 stood for 2,500.00 and the VAT
// withheld from it (262.50) with nothing paid: it now pays 2,500.00 of
// invoice 0003-00001301-A. The earlier invoice 0003-00001234-A stays owed.
void payOrder3401(Database& database)
{
    const Provider provider = distribuidoraDelSur(database);
    const QVariant order = orderOf(database, provider, PaidOrderNumber);
    if (order.isNull() || database.scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {order}).toInt() > 0)
        return;
    const QVariant invoice = insertOrderedInvoice(database, provider);
    payOrder(database, provider, order, u"2026-11-20"_qs, {{invoice, Currency::fromInt(2500)}},
             Currency::parse(u"262.50"_qs));
}

// Orders 3402 (23 November, annulled) and 3403 (1 December, 39.00 of IIBB
// withheld) stood for 900.00 and 1,300.00 with nothing paid. The annulled
// one had paid 900.00 of invoice 0003-00001301-A; 3403 pays that invoice's
// last 1,130.00 and 170.00 of 0003-00001234-A.
void payOrders3402And3403(Database& database)
{
    const Provider provider = distribuidoraDelSur(database);
    const auto invoice = [&](int number) {
        return database.scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = ? AND ID = ?"_qs,
                               {PurchasesDemo::InvoiceDefinition, number, provider.id});
    };
    const QVariant recent = invoice(1301);
    const QVariant earlier = invoice(1234);
    if (recent.isNull() || earlier.isNull())
        return;
    payOrder(database, provider, orderOf(database, provider, 3402), u"2026-11-23"_qs,
             {{recent, Currency::fromInt(900)}}, Currency());
    payOrder(database, provider, orderOf(database, provider, 3403), u"2026-12-01"_qs,
             {{recent, Currency::fromInt(1130)}, {earlier, Currency::fromInt(170)}}, Currency::fromInt(39));
}

// Distribuidora del Sur is registered for income tax, which the VAT
// withholding's rate is keyed on: a new order withholds the 10.5 % order
// 0001-00003401 withheld, and that order's certificate says so.
void registerDistribuidoraDelSurForIncomeTax(Database& database)
{
    const QVariant registered =
        database.scalar(u"SELECT MIN(IMPTO_GAN_CLASIF_ID) FROM IMPTO_GAN_CLASIF WHERE IMPTO_GAN_CLASIF = 'Inscripto'"_qs);
    if (registered.isNull())
        return;
    database.exec(u"UPDATE PERSONAS SET IMPTO_GAN_CLASIF_ID = ? WHERE IMPTO_GAN_CLASIF_ID IS NULL AND PER_ID = "
                  "(SELECT PER_ID FROM PROVEEDORES WHERE PROV_ID = ?)"_qs,
                  {registered, PurchasesDemo::DistribuidoraDelSur});
    database.exec(u"UPDATE CBTE_RETENCIONES SET IMPTO_GAN_CLASIF_ID = ? WHERE IMPTO_GAN_CLASIF_ID IS NULL "
                  "AND BZO_ID = ? AND ID = ?"_qs,
                  {registered, Providers, PurchasesDemo::DistribuidoraDelSur});
}

} // namespace ProviderVouchersDemoDetail

void AddProviderVouchersDemoMigrations(Migrations& migrations)
{
    using namespace ProviderVouchersDemoDetail;
    migrations.add(u"provider_vouchers_demo"_qs, {MigrationStep(1, {}, assignInvoiceAccounts),
                                                  MigrationStep(2, {}, completeOpticsInvoices),
                                                  MigrationStep(3, {}, payOrder3401),
                                                  MigrationStep(4, {}, registerDistribuidoraDelSurForIncomeTax),
                                                  MigrationStep(5, {}, payOrders3402And3403)});
}

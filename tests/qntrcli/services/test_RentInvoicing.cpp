/*
 * Runs the invoicing of rental liquidations against a simulated tax authority and checks the
 * stored invoices, their taxes and the log of each run. Each test builds a liquidation from
 * rental, client, article and amount, calls FacturarLiqAlquileres, and reads the outcome back by
 * the liquidation's id. Failures are provoked from outside the code under test: by the authority
 * refusing a point of sale, by altered accounts, or by database triggers that act in the middle of
 * a save. They show that a refused rent leaves its reason in the log while the others are still
 * invoiced.
 */
#include "RentInvoicingFixture.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace RentInvoicingTests {

// Invoiced on 20 November 2026.
class RentInvoicingTest : public RentInvoicingFixture
{
protected:
    // Gives the number of invoices the run counts as generated. One that the authority or the
    // server refuses is still counted, but a rent already invoiced is not, so the result can
    // exceed the invoices that remain valid.
    int invoice(int settlementId, int pointOfSale = PointOfSale)
    {
        return mdc->FacturarLiqAlquileres(settlementId, RentInvoice, -1, pointOfSale, 2, -1, Currency(),
                                          TDateTime::encodeDate(2026, 11, 1), TDateTime::encodeDate(2026, 11, 20),
                                          TDateTime());
    }
};

// One invoice per rent and client: its lines carry their articles' taxes,
// fixed and percentage, and the balance goes to the client's account.
TEST_F(RentInvoicingTest, AnInvoiceBillsTheConceptsWithTheirTaxes)
{
    // Two concepts of the same rent and client, which must end up as two lines of a single
    // invoice.
    const int id = settlement({{rental(0), client(1), rent, "100.00"}, {rental(0), client(1), expenses, "33.33"}});
    EXPECT_EQ(invoice(id), 1);
    const QList<int> saved = invoices(id);
    ASSERT_EQ(saved.size(), 1) << log(id).toStdString();
    const int cbte = saved.first();
    // Taxes are written as base:rate:amount. The rent has 21 % of 100, which is 21, and a fixed 5
    // shown with rate 0, so 100 + 21 + 5 = 126. The expenses have 10.5 % of 33.33, which is
    // 3.49965 and is rounded to 3.50, so 33.33 + 3.50 = 36.83.
    const struct
    {
        int article;
        double finalPrice;
        double amount;
        QString taxes;
    } cases[] = {
        {rent, 126.00, 126.00, u"100:21:21|100:0:5"_qs},
        {expenses, 36.83, 36.83, u"33.33:10.5:3.5"_qs},
    };
    for (const auto& test : cases) {
        const int line = scalar(u"SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ? AND ART_ID = ?"_qs,
                                {cbte, test.article})
                             .toInt();
        EXPECT_DOUBLE_EQ(scalar(u"SELECT PR_FINAL FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs, {line}).toDouble(),
                         test.finalPrice);
        EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs, {line}).toDouble(),
                         test.amount);
        QStringList taxes;
        Database database(DatabaseSettings::sqlite(databaseFile));
        database.select(u"SELECT BASE_IMPONIBLE, ALICUOTA, MONTO_IMPTO FROM CBTE_DET_IMPTO WHERE CBTEDET_ID = ? "
                        "ORDER BY CBTEDETIMPTO_ID"_qs,
                        {line}, [&](const QSqlQuery& row) {
                            // Read in order of CBTEDETIMPTO_ID, so the joined text also fixes the
                            // order in which a line's taxes are stored.
                            taxes.append(u"%1:%2:%3"_qs.arg(row.value(0).toDouble()).arg(row.value(1).toDouble())
                                             .arg(row.value(2).toDouble()));
                        });
        EXPECT_EQ(taxes.join(u'|'), test.taxes);
    }
    // The sum of the two lines: 126.00 + 36.83. The balance below equals it because nothing has
    // been paid yet.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 162.83);
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(), 162.83)
        << "the rent invoice's definition makes an obligation";
    EXPECT_EQ(scalar(u"SELECT PRC_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toInt(), 100);
    // The run passes its last date empty, and the invoice still falls due on the last day of
    // November.
    EXPECT_EQ(scalar(u"SELECT FEC_VENC FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toString(), u"2026-11-30"_qs);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, {cbte}), 0);
    EXPECT_FALSE(scalar(u"SELECT CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toString().isEmpty());
    // Progress counts invoices and not concepts: two concepts give a single step.
    EXPECT_EQ(progress, QList<int>{1});

    // Without an obligation the account is named and nothing is owed.
    exec(u"UPDATE BZO_PROP_DEF SET VALOR = 'N' WHERE BZO_ID = 6 AND ID = ? AND BZOPROP_ID IN (SELECT BZOPROP_ID "
         "FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'GEN_OBLIGACION')"_qs,
         {RentInvoice});
    // Another rent and client, so that the first invoice cannot affect this one.
    const int other = settlement({{rental(1), client(2), rent, "100.00"}});
    invoice(other);
    ASSERT_EQ(invoices(other).size(), 1);
    const int plain = invoices(other).first();
    EXPECT_DOUBLE_EQ(scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {plain}).toDouble(), 0.0);
    EXPECT_GT(scalar(u"SELECT CTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {plain}).toInt(), 0);
}

// Three rents invoiced, the last refused by the authority: annulled, and
// counted as generated but not fiscalised. A second run finds the others
// invoiced and bills only the annulled one's rent.
TEST_F(RentInvoicingTest, ARefusedInvoiceIsAnnulledAndASecondRunIssuesNothing)
{
    const int id = settlement({{rental(0), client(0), rent, "100.00"},
                               {rental(1), client(1), rent, "200.00"},
                               {rental(2), client(2), rent, "300.00"}});
    // The refusal begins when position 2 is reported, by which time the second invoice already has
    // its CAE. Only the third is refused, hence three generated and two fiscalised.
    onProgress = [](int position) {
        if (position == 2)
            SimulatedTaxAuthority::SetRefusedPointsOfSale({PointOfSale});
    };
    EXPECT_EQ(invoice(id), 3);
    const QList<int> saved = invoices(id);
    ASSERT_EQ(saved.size(), 3) << log(id).toStdString();
    // count simply returns the number the query gives, here the state: 0 is annulled. The last
    // invoice saved is that of the third rent.
    EXPECT_EQ(count(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saved.last()}), 0);
    const QString first = log(id);
    EXPECT_TRUE(first.startsWith(u"-------------------------Log de facturación de alquileres"_qs)) << first.toStdString();
    EXPECT_TRUE(first.contains(u"No se pudo obtener C.A.E. para el comprobante electrónico generado y fue anulado."_qs));
    EXPECT_TRUE(first.contains(u"-------------------------Comprobantes generados: 3-----------"_qs));
    EXPECT_TRUE(first.contains(u"-------------------------Comprobantes fiscalizados: 2-----------"_qs));
    EXPECT_EQ(progress, (QList<int>{1, 2, 3}));

    // The annulled invoice's rent is billed again.
    SimulatedTaxAuthority::SetRefusedPointsOfSale({});
    // The hook would refuse the point of sale again once the second run reached position 2, so it
    // is removed first.
    onProgress = nullptr;
    EXPECT_EQ(invoice(id), 1);
    // The annulled invoice stays linked to the liquidation, so the three of the first run and the
    // new one make four.
    EXPECT_EQ(invoices(id).size(), 4);
    const QString second = log(id);
    // Once for each of the two rents whose invoices stand; the annulled one does not count as
    // already invoiced.
    EXPECT_EQ(second.count(u"Ya se ha facturado el alquiler en el período seleccionado. Consulte el cbte CID: "_qs), 2)
        << second.toStdString();
    // All three rents are gone through again, though only one gives an invoice.
    EXPECT_TRUE(second.contains(u"Registros procesados: 3"_qs));
    EXPECT_TRUE(second.contains(u"Comprobantes generados: 1"_qs));
}

// An invoice the authority refuses and the annulment cannot undo stays
// without CAE: logged with its rent, counted as generated, not fiscalised.
TEST_F(RentInvoicingTest, AnInvoiceLeftWithoutCaeIsLoggedAndNotFiscalised)
{
    // Makes the database reject the change to state 0, which is how an invoice is annulled. The
    // refused invoice can then be neither authorised nor undone.
    exec(u"CREATE TRIGGER KEEP_RENT_INVOICES BEFORE UPDATE OF CBTE_EST_ID ON CBTES WHEN NEW.CBTE_EST_ID = 0 "
         "AND OLD.CBTEDEF_ID = 8400 BEGIN SELECT RAISE(ABORT, 'anulación impedida'); END"_qs);
    // The server logs the database's refusal and tells the clerk less.
    WidgetTestSupport::toleratedWarnings().append(u"anulación impedida"_qs);
    // Takes the tolerated warning off again on every way out, including the return of a failed
    // ASSERT, so later tests do not inherit it. It removes the last entry, so nothing else may be
    // appended after it in this test.
    const auto untolerated = qScopeGuard([] { WidgetTestSupport::toleratedWarnings().removeLast(); });
    // Set before the run starts, so the first invoice is already refused.
    SimulatedTaxAuthority::SetRefusedPointsOfSale({PointOfSale});
    const int id = settlement({{rental(0), client(0), rent, "100.00"}});
    EXPECT_EQ(invoice(id), 1);
    ASSERT_EQ(invoices(id).size(), 1);
    // State 1 shows that the annulment did not happen.
    EXPECT_EQ(count(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {invoices(id).first()}), 1);
    const QString text = log(id);
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {client(0)}).toString();
    // The pattern does not cross a line break, so the rent, the client's code and the reason must
    // stand in one log entry. The reason is the general database message and not the trigger's own
    // text.
    EXPECT_TRUE(text.contains(QRegularExpression(
        u"\\[AlquilerID: %1\\] %2 - [^\\n]*La base de datos rechazó la operación."_qs.arg(rental(0)).arg(code))))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"fue anulado"_qs));
    // The dash closes the number, so "1-" cannot match the beginning of a longer count such as 12.
    EXPECT_TRUE(text.contains(u"Comprobantes generados: 1-"_qs));
    EXPECT_TRUE(text.contains(u"Comprobantes fiscalizados: 0-"_qs));
}

// A rent's checks in their order, each refusal logged with its prefix and
// the run going on: the account, its state, the point of sale.
TEST_F(RentInvoicingTest, EachRentsRefusalIsLoggedAndTheRunGoesOn)
{
    // Each setup statement takes the refused client as its only parameter. The last case needs no
    // change in the data, so "SELECT ?" just uses up the parameter, and point of sale 99 causes
    // the refusal.
    const struct
    {
        const char* setup;
        int pointOfSale;
        QString refusal;
    } cases[] = {
        {"DELETE FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301", PointOfSale,
         u"El cliente no tiene una cuenta corriente configurada."_qs},
        {"UPDATE CUENTAS SET CTA_EST_ID = 2 WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301", PointOfSale,
         u"La cuenta corriente del cliente no está Abierta."_qs},
        {"SELECT ?", 99, u"No se encontró un talonario asignado en el punto de venta especificado."_qs},
    };
    int index = 0;
    for (const auto& test : cases) {
        // A different client is spoiled in each pass, because the changes to the accounts last
        // through the whole test. Client 3 is never touched and must be invoiced whenever the
        // point of sale is valid.
        const int refused = client(index);
        const int fine = client(3);
        exec(QString::fromLatin1(test.setup), {refused});
        // The rent to be refused comes first, so an invoice for the second proves that the run
        // went on. The second rental is a new one in each pass, so an invoice from an earlier pass
        // cannot make it count as already invoiced.
        const int id = settlement({{rental(0), refused, rent, "100.00"}, {rental(index + 1), fine, rent, "100.00"}});
        invoice(id, test.pointOfSale);
        const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {refused}).toString();
        EXPECT_TRUE(log(id).contains(u"[AlquilerID: %1] %2 - "_qs.arg(rental(0)).arg(code)))
            << log(id).toStdString();
        EXPECT_TRUE(log(id).contains(test.refusal)) << log(id).toStdString();
        // An unknown point of sale stops both rents, so that case leaves no invoice; the other two
        // leave one.
        EXPECT_EQ(invoices(id).size(), test.pointOfSale == PointOfSale ? 1 : 0)
            << "the next rent is invoiced\n" << log(id).toStdString();
        ++index;
    }
}

// The server judges an invoice by the liquidation's stored lines, not by the
// concepts the client read: a line stored at 101.00 by the time the 100.00
// invoice is saved refuses it, logged with its rent, and nothing of it stays.
TEST_F(RentInvoicingTest, AnInvoiceThatDoesNotFollowTheStoredLinesIsRefused)
{
    const int id = settlement({{rental(0), client(1), rent, "100.00"}, {rental(1), client(2), rent, "200.00"}});
    // Fires while the invoice is being saved, when its link to the liquidation is inserted. The
    // client has read 100.00 by then, so only the server's own comparison with the stored line can
    // notice the 101.00.
    exec(u"CREATE TRIGGER MOVE_RENT_LINE AFTER INSERT ON CBTE_CBTE WHEN NEW.ALQUILER_ID = %1 BEGIN "
         "UPDATE CBTE_LIQ_ALQ SET IMPORTE = 101 WHERE CBTE_ID = %2 AND ALQUILER_ID = %1; END"_qs.arg(rental(0)).arg(id));
    // The refused invoice is counted here too, although just one is stored.
    EXPECT_EQ(invoice(id), 2);
    const QString text = log(id);
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {client(1)}).toString();
    // The message names the invoice line, its concept and the liquidation, and must follow the
    // rent and client code in the same log entry.
    EXPECT_TRUE(text.contains(QRegularExpression(
        u"\\[AlquilerID: %1\\] %2 - [^\\n]*La línea 1 \\(Concepto\\) de la factura, de [^\\n]*, no sigue ningún "
        "concepto a facturar de la liquidación %3\\."_qs.arg(rental(0)).arg(code).arg(id))))
        << text.toStdString();
    ASSERT_EQ(invoices(id).size(), 1) << "the next rent is invoiced";
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND ID = ?"_qs, {RentInvoice, client(1)}), 0);
    // Back at 100.00: the trigger's update belonged to the save that was refused, and was rolled
    // back with it.
    EXPECT_DOUBLE_EQ(scalar(u"SELECT IMPORTE FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ? AND ALQUILER_ID = ?"_qs,
                            {id, rental(0)}).toDouble(),
                     100.0);
}

// Setup refusals come before any log: an unknown definition.
TEST_F(RentInvoicingTest, AnUnknownDefinitionIsRefusedBeforeAnyLog)
{
    // The liquidation itself is valid, so the definition 8499 passed below is the only reason to
    // refuse.
    const int id = settlement({{rental(0), client(1), rent, "100.00"}});
    try {
        mdc->FacturarLiqAlquileres(id, 8499, -1, PointOfSale, 2, -1, Currency(), TDateTime::encodeDate(2026, 11, 1),
                                   TDateTime::encodeDate(2026, 11, 20), TDateTime());
        // Reached only if the call returns normally, which would mean the unknown definition was
        // accepted.
        ADD_FAILURE() << "refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"No se pudo hallar la definición de comprobante [8499]"_qs);
    }
    // Unlike the refusal of a single rent, this one reaches the caller as an exception and leaves
    // no log for the liquidation.
    EXPECT_TRUE(log(id).isEmpty());
}

} // namespace RentInvoicingTests

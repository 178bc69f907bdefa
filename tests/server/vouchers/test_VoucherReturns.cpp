#include "server/vouchers/VoucherReturns.h"

#include "common/Exceptions.h"
#include "reports/ReportProvidersTest.h"
#include "server/articles/ArticlesDemo.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <cmath>
#include <functional>

namespace VoucherReturnsTests {

using namespace DemoArticles;

constexpr int InvoiceDefinition = 1;
constexpr int ReturnsDefinition = 3;
constexpr int ProviderInvoiceDefinition = 116;
constexpr int ProviderReturnsDefinition = 182;

// Returns credit notes written as a save leaves them, checked against an
// invoice of 3 mates and 2.5 kilos of yerba.
class VoucherReturnsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toLongLong();
        invoice = voucher(db(), InvoiceDefinition);
        line(db(), invoice, Mate, 3);
        line(db(), invoice, Yerba, 2.5);
    }

    qint64 voucher(Database& database, int definition, qint64 party = 0)
    {
        return database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (?, 1, ?, '2026-12-01', 3, ?, 'A', 0, 0, "
                             "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                             {definition, party ? party : client, ++number}, u"CBTE_ID"_qs)
            .toLongLong();
    }
    // A line at a final price of 1.5, worth its quantity times it.
    static void line(Database& database, qint64 cbte, int article, double cant, double price = 1.5)
    {
        database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, "
                      "PR_FINAL_DR, SALDO, IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, ?, ?, ?, ?, "
                      "0, ?, ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
                      {cbte, cant, price, price, price, std::round(cant * price * 100) / 100,
                       article});
        database.exec(u"UPDATE CBTES SET IMPORTE = (SELECT SUM(IMPORTE) FROM CBTE_DET WHERE CBTE_ID = ?) "
                      "WHERE CBTE_ID = ?"_qs,
                      {cbte, cbte});
    }
    // A note returning the lines against the invoice, judged as its save is; its refusal, empty when saved.
    QString returns(Database& database, const QList<std::pair<int, double>>& lines,
                    QSemaphore* bothStarted = nullptr)
    {
        return returnsAgainst(database, invoice, ReturnsDefinition, client, lines, bothStarted);
    }
    QString returnsAgainst(Database& database, qint64 returned, int definition, qint64 party,
                           const QList<std::pair<int, double>>& lines, QSemaphore* bothStarted = nullptr,
                           const std::function<void(qint64)>& alter = {})
    {
        try {
            database.writeTransaction([&] {
                if (bothStarted) {
                    bothStarted->release();
                    bothStarted->acquire(2);
                    bothStarted->release(2);
                }
                // As the save does before it writes.
                LockReturnedInvoice(database, returned);
                const qint64 note = voucher(database, definition, party);
                for (const auto& [article, cant] : lines)
                    line(database, note, article, cant);
                if (alter)
                    alter(note);
                database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 1)"_qs,
                              {note, returned});
                CheckReturnedQuantities(database, note);
            });
        } catch (const Exception& refused) {
            return refused.message();
        }
        return QString();
    }

    qint64 client = 0;
    qint64 invoice = 0;
    std::atomic<int> number{900};
};

// What the invoice still has to return: earlier notes count, an article it
// did not sell and a quantity of 0 or less are refused naming the article.
TEST_P(VoucherReturnsTest, ANoteReturnsNoMoreThanTheInvoiceHasLeft)
{
    const struct
    {
        QList<std::pair<int, double>> lines;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {{{Mate, 2}}, nullptr},
        {{{Mate, 1.01}}, "MATE01"},
        {{{Mate, 1}, {Yerba, 2.5}}, nullptr},
        {{{Yerba, 0.01}}, "YERBA1"},
        {{{Celular, 1}}, "CEL-A15"},
        {{{Mate, -1}}, "MATE01"},
    };
    for (const auto& c : cases) {
        const QString refusal = returns(db(), c.lines);
        SCOPED_TRACE(refusal.toStdString());
        if (c.refusal)
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refusal)));
        else
            EXPECT_TRUE(refusal.isEmpty());
    }
    // An annulled note gives its goods back to the invoice.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTEDEF_ID = ?"_qs, {ReturnsDefinition});
    EXPECT_EQ(returns(db(), {{Mate, 3}}), QString());
}

// A note is worth what the invoice charged for what comes back: a line at
// another price than the invoice's, a line whose amount is not its quantity
// times its price, or a note or a total row that say more than the lines
// are refused; 2.5 at 1.5 is 3.75 (3.75 at two decimals). A perception
// credited back adds to the lines only in a footer computed from them,
// whose check holds it to the rate.
TEST_P(VoucherReturnsTest, ANoteIsWorthTheInvoicesPriceOfWhatComesBack)
{
    const struct
    {
        const char* what;
        std::function<void(Database&, qint64)> alter;
        const char* refusal; // nullptr: saved
    } cases[] = {
        {"another price",
         [](Database& d, qint64 note) {
             d.exec(u"UPDATE CBTE_DET SET PR_FINAL_DR = 150, IMPORTE = 375 WHERE CBTE_ID = ?"_qs, {note});
             d.exec(u"UPDATE CBTES SET IMPORTE = 375 WHERE CBTE_ID = ?"_qs, {note});
         },
         "un precio final al que la factura no vendió el artículo"},
        {"an amount beyond its price",
         [](Database& d, qint64 note) {
             d.exec(u"UPDATE CBTE_DET SET IMPORTE = 375 WHERE CBTE_ID = ?"_qs, {note});
             d.exec(u"UPDATE CBTES SET IMPORTE = 375 WHERE CBTE_ID = ?"_qs, {note});
         },
         "su cantidad por su precio final da 3,75"},
        {"a note beyond its lines",
         [](Database& d, qint64 note) { d.exec(u"UPDATE CBTES SET IMPORTE = 375 WHERE CBTE_ID = ?"_qs, {note}); },
         "El importe de la nota de crédito (375,00) no coincide con el de sus líneas (3,75)."},
        {"a total row beyond its lines",
         [](Database& d, qint64 note) {
             d.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                    "VALUES (?, 0, 'Total a Pagar', 0, 375, 0, 375)"_qs,
                    {note});
         },
         "\"Total a Pagar\" 375,00, y sus líneas dan 3,75"},
        {"a perception beside a footer not computed from the lines",
         [](Database& d, qint64 note) {
             d.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                    "VALUES (?, 0, 'Total a Pagar', 0, 3.75, 0, 3.75), (?, 1, 'Percepción IIBB', 3, 100, 3, 3)"_qs,
                    {note, note});
             d.exec(u"UPDATE CBTES SET IMPORTE = 6.75 WHERE CBTE_ID = ?"_qs, {note});
         },
         "percepción de IIBB sin el pie calculado de sus líneas"},
        {"a note beyond its lines and perception",
         [](Database& d, qint64 note) {
             d.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                    "VALUES (?, -100, 'Subtotal', 0, 3.10, 0, 3.10), (?, 0, 'Subtotal c/ Bonif.', 0, 3.10, 0, 3.75), "
                    "(?, 1, 'Percepción IIBB', 3, 3.10, 0.09, 0.09)"_qs,
                    {note, note, note});
             d.exec(u"UPDATE CBTES SET IMPORTE = 3.85 WHERE CBTE_ID = ?"_qs, {note});
         },
         "no coincide con el de sus líneas y su percepción (3,84)"},
        {"its lines and the perception credited back",
         [](Database& d, qint64 note) {
             d.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                    "VALUES (?, -100, 'Subtotal', 0, 3.10, 0, 3.10), (?, 0, 'Subtotal c/ Bonif.', 0, 3.10, 0, 3.75), "
                    "(?, 1, 'Percepción IIBB', 3, 3.10, 0.09, 0.09)"_qs,
                    {note, note, note});
             d.exec(u"UPDATE CBTES SET IMPORTE = 3.84 WHERE CBTE_ID = ?"_qs, {note});
         },
         nullptr},
        {"the invoice's price",
         [](Database& d, qint64 note) {
             d.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                    "VALUES (?, 0, 'Total a Pagar', 0, 3.75, 0, 3.75)"_qs,
                    {note});
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString refusal = returnsAgainst(db(), invoice, ReturnsDefinition, client, {{Yerba, 2.5}}, nullptr,
                                               [&](qint64 note) { c.alter(db(), note); });
        if (c.refusal)
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        else
            EXPECT_EQ(refusal, QString());
        // A saved note gives its goods back to the invoice once annulled.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTEDEF_ID = ?"_qs, {ReturnsDefinition});
    }
}

// Goods go back to a provider only against that provider's invoice, and
// the clients' returns of the same article do not count against it.
TEST_P(VoucherReturnsTest, AProviderNoteReturnsNoMoreThanItsProvidersInvoiceHasLeft)
{
    const qint64 provider = 1;
    const qint64 other = db().scalar(u"SELECT MAX(PROV_ID) FROM PROVEEDORES"_qs).toLongLong();
    const qint64 bought = voucher(db(), ProviderInvoiceDefinition, provider);
    line(db(), bought, Mate, 2);
    EXPECT_TRUE(returnsAgainst(db(), bought, ProviderReturnsDefinition, other, {{Mate, 1}})
                    .contains(u"no es un comprobante vigente del proveedor"_qs));
    EXPECT_EQ(returns(db(), {{Mate, 3}}), QString());
    const QString tooMany = returnsAgainst(db(), bought, ProviderReturnsDefinition, provider, {{Mate, 2.5}});
    EXPECT_TRUE(tooMany.contains(u"MATE01"_qs) && tooMany.contains(u"(2.00)"_qs)) << tooMany.toStdString();
    EXPECT_EQ(returnsAgainst(db(), bought, ProviderReturnsDefinition, provider, {{Mate, 2}}), QString());
    EXPECT_TRUE(returnsAgainst(db(), bought, ProviderReturnsDefinition, provider, {{Mate, 1}}).contains(u"(0.00)"_qs));
}

// Two clerks return the invoice's last mates at once: one note is saved,
// the other refused naming the article.
TEST_P(VoucherReturnsTest, TwoNotesReturningTheLastUnitsAtOnceSaveOnlyOne)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite runs one write transaction at a time";
    QSemaphore bothStarted;
    QMutex lock;
    QStringList outcomes;
    QList<QThread*> threads;
    for (int clerk = 0; clerk < 2; ++clerk)
        threads.append(QThread::create([&] {
            Database own(dbSettings());
            const QString outcome = returns(own, {{Mate, 3}}, &bothStarted);
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    ASSERT_EQ(outcomes.size(), 2);
    outcomes.sort();
    EXPECT_EQ(outcomes[0], QString()) << "one saved";
    EXPECT_TRUE(outcomes[1].contains(u"MATE01"_qs)) << outcomes[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherReturnsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherReturnsTests

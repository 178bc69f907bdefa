/*
 * Issues two invoices through the client and checks what each leaves behind: a cash sale with a
 * discount and a serial number, and a sale on current account. Both pass the saved voucher to one
 * shared helper, which queries the server's database by voucher id and then reads the mailed PDF.
 * What differs between them (letter, balance, stock, cash) is checked in the test itself. Stock
 * and cash are compared with readings taken before the sale, so those readings must stay ahead of
 * the call to issue.
 */
#include "ClientInvoiceFixture.h"

#include "OutboxMessages.h"
#include "common/FormatStrings.h"
#include "report/ReportFixture.h"
#include "server/articles/ArticlesDemo.h"

#include <QRegularExpression>

namespace ClientInvoiceTest {

using namespace DemoArticles;

class ClientInvoiceRoad : public ClientInvoiceFixture
{
protected:
    // What both roads find on the server: the number, one row per line,
    // footer rows, the simulated authorisation, a balanced journal entry and
    // one e-mail whose PDF shows the number, the CAE and the total.
    void expectAuthorisedBookedAndMailed(const Saved& saved, int lineCount)
    {
        const QVariantList id{saved.cbteId};
        EXPECT_GT(saved.number, 0);
        EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, id), lineCount);
        EXPECT_GT(scalarInt(u"SELECT COUNT(*) FROM CBTE_PIE WHERE CBTE_ID = ?"_qs, id), 0);
        EXPECT_GT(saved.importe, Currency());

        EXPECT_TRUE(QRegularExpression(u"^\\d{14}$"_qs).match(saved.cae).hasMatch()) << saved.cae.toStdString();
        // julianday counts in days, so a voucher issued on the 1st whose CAE expires on the 11th
        // gives 10.
        EXPECT_EQ(scalarInt(u"SELECT CAST(julianday(CAE_FEC_VENC) - julianday(FEC_EMISION) AS INTEGER) "
                            "FROM CBTES WHERE CBTE_ID = ?"_qs,
                            id),
                  10);
        EXPECT_TRUE(serverDatabase()
                        .scalar(u"SELECT COD_BARRA FROM CBTES WHERE CBTE_ID = ?"_qs, id)
                        .toString()
                        .contains(saved.cae));
        // The simulator's own table must hold the CAE that the voucher carries, so the number is
        // checked on both sides.
        EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM SIM_FE_AUTORIZACIONES WHERE CBTE_ID = ? AND CAE = ?"_qs,
                            {saved.cbteId, saved.cae}),
                  1);

        const QString entry = u"FROM CBL_ASIENTOS_DET d JOIN CBL_ASI_CBTES c ON c.CBL_ASI_ID = d.CBL_ASI_ID "
                              "WHERE c.CBTE_ID = ?"_qs;
        // Without an entry SUM is NULL and COALESCE makes both sides 0, which would balance; the
        // check for a debit above zero catches that case.
        const Currency debit = scalarAmount(u"SELECT COALESCE(SUM(d.IMP_DEBE), 0) "_qs + entry, id);
        EXPECT_GT(debit, Currency()) << "no journal entry";
        EXPECT_EQ(debit, scalarAmount(u"SELECT COALESCE(SUM(d.IMP_HABER), 0) "_qs + entry, id));

        const QStringList messages = OutboxMessages::Files(outboxFolder());
        // This must be fatal because first() needs a non-empty list. It ends only this helper, so
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(messages.size(), 1);
        const QString text = ReportFixture::PdfText(OutboxMessages::PdfAttachment(messages.first()));
        // Zero padding and spaces around the dash are optional: point of sale 3 and number 7701
        // match both "3-7701" and "0003 - 00007701". The word boundaries keep 7701 from matching
        // inside 77012.
        EXPECT_TRUE(QRegularExpression(u"\\b0*%1\\s*-\\s*0*%2\\b"_qs.arg(saved.pointOfSale).arg(saved.number))
                        .match(text)
                        .hasMatch())
            << text.toStdString();
        EXPECT_TRUE(text.contains(saved.cae)) << text.toStdString();
        EXPECT_TRUE(text.contains(FormatCurr(u"#,##0.00"_qs, saved.importe))) << text.toStdString();
    }

    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that call, so it is tested before
        // the menu is consulted.
        ClientInvoiceFixture::SetUp();
        if (!HasFatalFailure() && !menuOffers(u"acCliFactura"_qs))
            GTEST_SKIP() << "the demo clerk's menu does not offer the invoice (acCliFactura): "
                            "the cashiers' group has no right to it";
    }
};

TEST_F(ClientInvoiceRoad, ARegisteredClientPaysCashAndTheInvoiceIsAuthorisedBookedStockedAndMailed)
{
    const double mateBefore = stockOf(Mate, DepositoCentral);
    const double yerbaBefore = stockOf(Yerba, DepositoCentral);
    ASSERT_EQ(serialInStock(Celular, u"A15-0003"_qs), 1);
    const QMap<int, Currency> cashBefore = cashBoxBalances();
    // The demo shop's account limits (1000) show the account summary at its
    // maximum; this sale is far larger.
    serverDatabase().exec(u"UPDATE CUENTAS SET SALDO_MAX = 0, LIMITE_MENSUAL = 0 WHERE COD_CTA = 'CC-000001'"_qs);

    // Sale condition 1 is cash. Each line gives article code, quantity and serials, and only the
    // phone names one; "-10" is the discount in percent.
    const Saved saved = issue({u"000001"_qs,
                               1,
                               {{u"MATE01"_qs, 2, {}}, {u"YERBA1"_qs, 3, {}}, {u"CEL-A15"_qs, 1, {u"A15-0003"_qs}}},
                               u"-10"_qs,
                               true});
    // The checks below look the voucher up by its id, so the test ends here without one.
    if (HasFatalFailure() || saved.cbteId == 0)
        return;

    EXPECT_EQ(saved.letter, u"A"_qs);
    EXPECT_EQ(saved.saldo, Currency()) << "paid in cash";
    ASSERT_NO_FATAL_FAILURE(expectAuthorisedBookedAndMailed(saved, 3));
    // Letter A shows the VAT of each rate apart.
    for (const char* rate : {"21", "10.5"})
        EXPECT_GT(scalarAmount(u"SELECT COALESCE(SUM(MONTO_IMPTO), 0) FROM CBTE_PIE WHERE CBTE_ID = ? AND PORC = ?"_qs,
                               {saved.cbteId, QString::fromLatin1(rate)}),
                  Currency())
            << "no VAT row at " << rate << " %";
    // The discount keeps its sign on the server: -10 entered is -10 stored.
    EXPECT_EQ(scalarAmount(u"SELECT PORC FROM CBTE_DTO_RGO WHERE CBTE_ID = ?"_qs, {saved.cbteId}),
              Currency::parse(u"-10"_qs));

    EXPECT_DOUBLE_EQ(stockOf(Mate, DepositoCentral), mateBefore - 2);
    EXPECT_DOUBLE_EQ(stockOf(Yerba, DepositoCentral), yerbaBefore - 3);
    EXPECT_EQ(serialInStock(Celular, u"A15-0003"_qs), 0);
    EXPECT_EQ(serialInStock(Celular, u"A15-0001"_qs), 1) << "only the chosen serial leaves";

    // The cash box the clerk's value went to rose by the total, and no other.
    const QMap<int, Currency> cashAfter = cashBoxBalances();
    QList<int> moved;
    for (auto account = cashAfter.cbegin(); account != cashAfter.cend(); ++account) {
        // value() gives a zero amount for an account absent before the sale, so one that first
        // appears with money in it counts as moved.
        if (account.value() != cashBefore.value(account.key()))
            moved.append(account.key());
    }
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(cashAfter.value(moved.first()) - cashBefore.value(moved.first()), saved.importe);
}

TEST_F(ClientInvoiceRoad, AFinalConsumerOnCurrentAccountOwesTheWholeInvoice)
{
    const QMap<int, Currency> cashBefore = cashBoxBalances();
    // Sale condition 2 is current account; there is no discount, and the last argument is false
    // because nothing is paid now.
    const Saved saved = issue({u"000002"_qs, 2, {{u"MATE01"_qs, 1, {}}, {u"YERBA1"_qs, 1, {}}}, QString(), false});
    if (HasFatalFailure() || saved.cbteId == 0)
        return;

    EXPECT_EQ(saved.letter, u"B"_qs);
    EXPECT_EQ(saved.saldo, saved.importe);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ?"_qs, {saved.cbteId}), 0) << "no values";
    // Comparing the whole maps also fails if an account appears or disappears.
    EXPECT_EQ(cashBoxBalances(), cashBefore);
    ASSERT_NO_FATAL_FAILURE(expectAuthorisedBookedAndMailed(saved, 2));
}

} // namespace ClientInvoiceTest

/*
 * Checks that a reprinted receipt shows the imputations it recorded itself and not those a later
 * receipt made with its remainder. The test writes two invoices, two receipts and three CBTE_IMPUT
 * rows, then compares the cancelled vouchers returned by two providers in different modules. The
 * two agree on the first receipt but not on the second.
 */
#include "reports/ReportProvidersTest.h"

#include <algorithm>

namespace ReceiptPrintImputationsTests {

using ReceiptPrintImputationsTest = ReportProvidersTest;

// A receipt paid an invoice and kept a remainder; a later receipt applied
// that remainder to another invoice. Reprinted, the first receipt lists what
// it paid alone, and the later one the invoice and the remainder it applied.
TEST_P(ReceiptPrintImputationsTest, AReceiptsPrintListsOnlyItsOwnImputations)
{
    const QVariant client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    const auto voucher = [&](int definition, int type, const char* amount, const char* owed) {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                    "IMPORTE, SALDO, CBTE_NRO, USR_ID) VALUES (?, ?, 1, ?, '2026-03-02', ?, ?, 1, 1)"_qs,
                                    {definition, type, client, QString::fromLatin1(amount), QString::fromLatin1(owed)},
                                    u"CBTE_ID"_qs)
            .toInt();
    };
    const auto impute = [&](int recordedBy, int cancelled, int applied, const char* amount) {
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID) "
                  "VALUES (?, ?, ?, ?, 1, ?)"_qs,
                  {recordedBy, cancelled, applied, QString::fromLatin1(amount), client});
    };
    const int invoice = voucher(1, 1, "100", "0");
    const int later = voucher(1, 1, "50", "0");
    // The first receipt's 150 covers the invoice's 100 and leaves 50 to apply later; the second
    // has amount 0 because it only uses that 50.
    const int first = voucher(4, 4, "150", "0");
    const int second = voucher(4, 4, "0", "0");
    impute(first, invoice, first, "100");
    // Recorded by the second receipt, yet CBTE_APLIC_ID names the first. A list chosen by that
    // column would give the first receipt two rows, the invoice and the second receipt.
    impute(second, second, first, "50");
    impute(second, later, second, "50");

    const auto cancelled = [&](const QString& module, const QString& provider, int receipt) {
        QStringList ids = ColumnTexts(read(module, provider, {{"CBTE_ID", receipt}}), u"CBTE_CANCEL_ID"_qs);
        // Ids sort as text here and in secondsRows, so "10" comes before "9" on both sides and the
        // lists still match.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    QStringList secondsRows{QString::number(later), QString::number(second)};
    std::sort(secondsRows.begin(), secondsRows.end());
    EXPECT_EQ(cancelled(u"rdmMDR"_qs, u"prRecImput"_qs, first), QStringList{QString::number(invoice)});
    EXPECT_EQ(cancelled(u"rdmMDR"_qs, u"prRecImput"_qs, second), secondsRows);
    EXPECT_EQ(cancelled(u"rdmMDO"_qs, u"prCbteImputyDet"_qs, first), QStringList{QString::number(invoice)});
    // Unlike prRecImput, this provider omits the row in which the receipt cancels itself, so only
    // the later invoice remains.
    EXPECT_EQ(cancelled(u"rdmMDO"_qs, u"prCbteImputyDet"_qs, second), QStringList{QString::number(later)});
}

INSTANTIATE_TEST_SUITE_P(Backends, ReceiptPrintImputationsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ReceiptPrintImputationsTests

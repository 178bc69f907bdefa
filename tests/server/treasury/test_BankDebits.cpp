#include "server/treasury/BankDebitNote.h"
#include "server/treasury/BankLiquidation.h"

#include "AppServerTestSupport.h"
#include "ConcurrentOutcomes.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/ProviderColumns.h"

#include <gmock/gmock.h>

namespace BankDebitsTests {

using namespace AppServerTestSupport;

constexpr int DebitNote = 70;
constexpr int Liquidation = 105;

// The demo's second member owes nothing on his debited invoice of 1,000.00
// (an internal receipt paid it) and has a credit note of 250.50 in his
// favour; a voucher of his owes 100.00 here.
class BankDebitsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_client =
            db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_ID > (SELECT MIN(CLI_ID) FROM CLIENTES)"_qs).toInt();
        m_invoice = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE NOTA = 'Factura debitada por el banco'"_qs).toInt();
        m_receipt = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE NOTA = 'Débito bancario de noviembre'"_qs).toInt();
        ASSERT_GT(m_receipt, 0);
        m_owing = db().insertReturning(
                          u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                          "VALUES (9371, 1, 1, ?, '2026-11-01', 100, 100, ?)"_qs,
                          {m_client, m_admin}, u"CBTE_ID"_qs)
                      .toInt();
    }

    // The voucher of the process, of the amount, at the bank account.
    int voucher(int process, double amount, Database& target)
    {
        return target
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, IMPORTE, USR_ID) "
                             "SELECT MIN(CBTEDEF_ID), 1, 1, (SELECT MIN(CTA_ID) FROM CUENTAS WHERE NRO_CTA = '1234/5'), "
                             "'2026-12-05', ?, ? FROM CBTE_DEF WHERE PRC_ID = ?"_qs,
                             {amount, m_admin, process}, u"CBTE_ID"_qs)
            .toInt();
    }

    // The error of saving a note reversing the receipt's payment of the
    // invoice; empty when it saved.
    QString reverse(double amount, Database* database = nullptr)
    {
        Database& target = database ? *database : db();
        static const std::shared_ptr<const ProviderDecl> rows =
            ProviderBuilder(u"prCbteReverRows", Tables::CbteRever(), u"R").takeAll().readOnly().build();
        ProviderDelta packet(*rows);
        packet.packet.isDelta = false;
        packet.add(0, rsUnmodified,
                   {{u"CBTE_REC_ID"_qs, m_receipt}, {u"CBTE_CANCEL_ID"_qs, m_invoice}, {u"CLI_ID"_qs, m_client},
                    {u"IMPORTE"_qs, Currency::fromDouble(amount)}});
        packet.packet.levels[0].rowStates.clear();
        return save(
            [&] {
                StoreVoucherReversals(target, voucher(DebitNote, amount, target), packet.packet, {m_admin, Variant()});
            },
            target);
    }

    // The error of saving a liquidation of the amount debiting the voucher.
    QString liquidate(double debited, double total, const QString& creditNote = u"N"_qs, Database* database = nullptr)
    {
        Database& target = database ? *database : db();
        ProviderDelta packet(*BankLiquidationRowsProvider());
        packet.packet.isDelta = false;
        packet.add(0, rsUnmodified,
                   {{u"CBTE_CANCEL_ID"_qs, m_owing}, {u"MONTO_IMPUT"_qs, Currency::fromDouble(debited)},
                    {u"GEN_NCR"_qs, creditNote}});
        packet.packet.levels[0].rowStates.clear();
        return save(
            [&] {
                StoreBankLiquidationRows(target, voucher(Liquidation, total, target), packet.packet,
                                         {m_admin, Variant()});
            },
            target);
    }

    static QString save(const std::function<void()>& work, Database& target)
    {
        try {
            target.writeTransaction(work);
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    double saldo(int cbte) { return db().scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbte}).toDouble(); }

    int m_admin = 0, m_client = 0, m_invoice = 0, m_receipt = 0, m_owing = 0;
};

// Two notes reversing one receipt at once: one saves, the other finds it
// reversed; the invoice owes the payment once.
TEST_P(BankDebitsTest, TwoNotesReversingOneReceiptAtOnceGiveOneSave)
{
    const QStringList outcomes = ConcurrentOutcomes(2, [&] {
        Database own(dbSettings());
        return reverse(1000, &own);
    });
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0], QString());
    EXPECT_THAT(outcomes[1].toStdString(), ::testing::HasSubstr("ya fue revertido"));
    EXPECT_EQ(saldo(m_invoice), 1000);
}

// Two liquidations of one debit at once: the voucher is paid once.
TEST_P(BankDebitsTest, TwoLiquidationsOfOneDebitAtOnceGiveOneSave)
{
    const QStringList outcomes = ConcurrentOutcomes(2, [&] {
        Database own(dbSettings());
        return liquidate(100, 100, u"N"_qs, &own);
    });
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0], QString());
    EXPECT_FALSE(outcomes[1].isEmpty());
    EXPECT_EQ(saldo(m_owing), 0);
}

// What the server reads, not what the client sent: an amount that is not
// the receipt's payment, a total that is not the rows', and a credit note it
// cannot issue are refused; nothing stays.
TEST_P(BankDebitsTest, FiguresThatDisagreeWithTheStoredRowsAreRefused)
{
    EXPECT_THAT(reverse(900).toStdString(), ::testing::HasSubstr("pagó 1000"));
    EXPECT_THAT(liquidate(80, 100).toStdString(), ::testing::HasSubstr("no es el de los débitos"));
    db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {m_owing});
    EXPECT_THAT(liquidate(50, 50, u"S"_qs).toStdString(),
                ::testing::HasSubstr("no genera la nota de crédito a favor. Destilde \"Generar NCR\""));
    EXPECT_EQ(saldo(m_invoice), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_REVER"_qs).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ l JOIN CBTES c ON c.CBTE_ID = l.CBTE_ID JOIN CBTE_DEF d "
                          "ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.PRC_ID = 105"_qs)
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Backends, BankDebitsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace BankDebitsTests

/*
 * Annuls a cheque that was never issued and checks through SQL what that leaves in the database.
 * The fixture adds a cheque book to a bank account and links the admin user to that account. The
 * test then annuls cheque 120, reads back the voucher and its value, and repeats the call to see
 * it refused. The second call depends on the first one's rows, so the order matters.
 */
#include "GenerationFixture.h"

#include "common/CliError.h"

namespace MDCAnularChequeTests {

// A cheque book of 50 cheques, number 5, of the demo's bank account.
class AnularChequeTest : public GenerationFixture
{
protected:
    void SetUp() override
    {
        GenerationFixture::SetUp();
        account = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 201"_qs).toInt();
        exec(u"INSERT INTO CHEQUERAS (CTA_ID, NRO_CHEQUERA, NRO_CHQ_INI, NRO_CHQ_FIN, NRO_CHQ_PROX, FEC_ACTIVA) VALUES "
             "(?, 5, 100, 150, 100, NULL)"_qs,
             {account});
        // The insert gives no id, so the highest CHEQUERA_ID is taken as the row just added.
        book = scalar(u"SELECT MAX(CHEQUERA_ID) FROM CHEQUERAS"_qs).toInt();
        // The clerk operates the bank account.
        exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) SELECT USR_ID, ?, 'N', 2 FROM USUARIOS "
             "WHERE USR_NAME = 'admin'"_qs,
             {account});
    }

    int account = 0;
    int book = 0;
};

// The voucher is numbered by the cheque and its book, issued on the working
// date like its cheque value, annulled with its value, 0.01 and no balance;
// the same cheque cannot be annulled twice.
TEST_F(AnularChequeTest, AChequeNeverIssuedIsAnnulledOnce)
{
    EXPECT_EQ(mdc->AnularChequeNoEmitido(u"120"_qs, account, 5, book, 0), 1);
    const qint64 saved = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                                "WHERE d.PRC_ID = 47"_qs)
                             .toLongLong();
    ASSERT_GT(saved, 0);
    const TDateTime workDate = UserSession().GetWorkDate();
    // Month and day are padded to two digits to match the stored text, so 5 March 2024 becomes
    // 2024-03-05.
    const QString today = u"%1-%2-%3"_qs.arg(workDate.year()).arg(workDate.month(), 2, 10, QChar(u'0')).arg(workDate.day(), 2, 10, QChar(u'0'));
    EXPECT_EQ(scalar(u"SELECT CBTE_PTOVTA || '-' || CBTE_NRO || ' ' || CBTE_EST_ID || ' ' || IMPORTE || ' ' || SALDO || "
                     "' ' || FEC_EMISION || ' ' || FEC_VENC FROM CBTES WHERE CBTE_ID = ?"_qs,
                     {saved})
                  .toString(),
              u"5-120 0 0.01 0.0 %1 %1"_qs.arg(today));
    // The value is reached from the voucher through CTASMOV; LIMIT 1 keeps one row should several
    // movements share it.
    EXPECT_EQ(scalar(u"SELECT q.NRO_CHQ || ' ' || q.FEC_EMISION || ' ' || q.CHEQUERA_ID || ' ' || v.IMPORTE || ' ' || "
                     "v.VAL_EST_ID FROM "
                     "VAL_CHEQUES q JOIN VALORES v ON v.VAL_ID = q.VAL_ID JOIN CTASMOV m ON m.VAL_ID = v.VAL_ID WHERE "
                     "m.CBTE_ID = ? LIMIT 1"_qs,
                     {saved})
                  .toString(),
              u"120 %1 %2 0.01 0"_qs.arg(today).arg(book))
        << "the cheque is annulled, not handed over";
    // A try block is used because the message is checked as well as the type.
    try {
        mdc->AnularChequeNoEmitido(u"120"_qs, account, 5, book, 0);
        ADD_FAILURE() << "annulled twice";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"El Nro. de cheque ingresado ya fue cargado"_qs);
    }
    // The count shows that the refused call left no second voucher behind.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.PRC_ID = 47"_qs)
                  .toInt(),
              1);
}

} // namespace MDCAnularChequeTests

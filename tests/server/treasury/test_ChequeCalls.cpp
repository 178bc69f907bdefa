#include "server/treasury/ChequeCalls.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "server/CoreSchema.h"
#include "server/vouchers/VoucherAnnulment.h"

namespace ChequeCallsTests {

using namespace AppServerTestSupport;

constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
constexpr int Book = 5;

// The demo clerk, put in the annulment group, releasing the cheques of a book.
class ChequeCallsTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'cajero'"_qs, {StoredGroupSet({AnnulmentGroup})});
        logInAs(u"cajero"_qs, ClerkPassword);
        m_bank = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs).toInt();
        ASSERT_GT(m_bank, 0);
    }

    // A cheque of the book issued by a voucher of its own; its VAL_ID.
    int issue(int type, const QString& number)
    {
        const QVariant cbte = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
            "SELECT MIN(d.CBTEDEF_ID), 1, 1, '2026-03-02', 100, MIN(u.USR_ID) FROM CBTE_DEF d CROSS JOIN USUARIOS u "
            "WHERE d.PRC_ID = 47"_qs,
            {}, u"CBTE_ID"_qs);
        const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) "
                                                    "VALUES (?, 100, 1)"_qs,
                                                    {type}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, CHEQUERA_ID) VALUES (?, ?, ?)"_qs, {value, number, Book});
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, ?, 2, 1, '2026-03-02', 100)"_qs,
                  {m_bank, cbte, value});
        m_vouchers.insert(value.toInt(), cbte.toLongLong());
        return value.toInt();
    }

    void annul(int cheque)
    {
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {m_vouchers.value(cheque)});
        db().exec(u"UPDATE CTASMOV SET CTAMOV_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {m_vouchers.value(cheque)});
    }

    // "released", "kept" or the refusal, with the book the stored cheque is left in.
    std::string release(int cheque)
    {
        QString outcome;
        try {
            outcome = callInSession(u"rdmMDC"_qs, 75, {cheque}).toBool() ? u"released"_qs : u"kept"_qs;
        } catch (const Exception& refusal) {
            outcome = refusal.message();
        }
        const QVariant book = db().scalar(u"SELECT CHEQUERA_ID FROM VAL_CHEQUES WHERE VAL_ID = ?"_qs, {cheque});
        return (outcome + u" / "_qs + (book.isNull() ? u"no book"_qs : book.toString())).toStdString();
    }

    int m_bank = 0;
    QHash<int, qint64> m_vouchers;
};

// The server reads the stored cheque: an own cheque a live voucher still
// moves keeps its number, whatever the clerk's list showed; once its
// voucher is annulled the number goes back to the book, once.
TEST_P(ChequeCallsTest, OnlyAnAnnulledOwnChequeIsReleasedFromItsBook)
{
    const int issued = issue(OwnCheque, u" 1001"_qs);
    const int received = issue(ReceivedCheque, u"2002"_qs);

    EXPECT_EQ(release(issued),
              "El cheque Nº 1001 no está anulado: sólo se libera de su chequera un cheque anulado. / 5");
    annul(issued);
    EXPECT_EQ(release(issued), "released / no book");
    EXPECT_EQ(release(issued), "kept / no book");

    annul(received);
    EXPECT_EQ(release(received), "kept / 5") << "a received cheque has no book of ours";
    EXPECT_EQ(release(999999), "kept / no book");
}

INSTANTIATE_TEST_SUITE_P(Backends, ChequeCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ChequeCallsTests

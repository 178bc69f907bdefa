/*
 * Saves one changed field of a stored cheque through the provider engine and compares the first
 * error message with the refusal expected for that cheque. The fixture writes the cheque and its
 * vouchers straight into the tables, then reads the row back through the provider, so the delta
 * starts from what is really stored. A table of cases varies the cheque's type, its state, the
 * number of vouchers moving it and the field typed; an empty message stands for a save that went
 * through.
 */
#include "server/treasury/ChequeEditProvider.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"

namespace ChequeEditProviderTests {

using namespace AppServerTestSupport;

// Stored as VAL_TIPO_ID; the two states below go into VAL_EST_ID of the same VALORES row.
constexpr int ReceivedCheque = 2;
constexpr int OwnCheque = 3;
constexpr int InPortfolio = 1;
constexpr int Deposited = 2;

class ChequeEditProviderTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    }

    // A cheque in the state, moved by as many vouchers; its VAL_ID.
    int cheque(int type, int state, int vouchers)
    {
        // The VALORES row comes first because the cheque data and each movement refer to its
        // VAL_ID.
        const QVariant value = db().insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, 100, ?)"_qs, {type, state}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_NRO_CTA, CUIT, FEC_EMISION, FEC_CD) "
                  "VALUES (?, '1001', '123/4', '20111111112', '2026-03-02', '2026-03-10')"_qs,
                  {value});
        // Each pass adds one voucher and one movement of the same value, so 1 leaves a cheque only
        // its first voucher has moved, and 2 one that another voucher moved afterwards.
        for (int i = 0; i < vouchers; ++i) {
            const QVariant cbte = db().insertReturning(
                u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
                "VALUES (4, 1, 1, '2026-03-02', 100, ?)"_qs,
                {m_admin}, u"CBTE_ID"_qs);
            db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                      "VALUES ((SELECT MIN(CTA_ID) FROM CUENTAS), ?, ?, 1, 1, '2026-03-02', 100)"_qs,
                      {cbte, value});
        }
        return value.toInt();
    }

    // The edit dialog's save of one field; the refusal, empty when it saved.
    QString edit(int value, const QString& field, const Variant& typed)
    {
        const auto provider = ChequeEditProvider();
        // Callers hold the VAL_ID, but the provider's row is looked up by VAL_CHQ_ID.
        const QVariant key = db().scalar(u"SELECT VAL_CHQ_ID FROM VAL_CHEQUES WHERE VAL_ID = ?"_qs, {value});
        const Values original = StoredValues(db(), *provider, u"VAL_CHQ_ID"_qs, Variant(key.toInt()));
        // The other fields keep their stored values, so a refusal can only come from the named
        // one. A name the record lacks would change nothing, and the case would no longer test its
        // field.
        Values changed = original;
        for (auto& [name, current] : changed)
            if (name == field)
                current = typed;
        ProviderDelta delta(*provider);
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, changed);
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(*provider, delta.packet, -1, ApplyRequest{m_admin, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    int m_admin = 0;
};

// What the edit dialog locks, the server refuses on the stored cheque,
// whatever the dialog let through; what it leaves open is saved.
TEST_P(ChequeEditProviderTest, TheLockedDataOfAStoredChequeStays)
{
    const QString ownData = u"El número, la cuenta y el CUIT de un cheque propio no se modifican."_qs;
    const QString issueDate = u"La fecha de emisión del cheque ya no se modifica: otros comprobantes lo movieron."_qs;
    const QString dueDate = u"La fecha de vencimiento del cheque sólo se modifica mientras está depositado y "
                            "ningún otro comprobante lo movió."_qs;
    // Both dates differ from the stored ones: March 1 against an issue date of March 2, March 12
    // against a due date of March 10.
    const Variant march1 = Variant(TDateTime::encodeDate(2026, 3, 1));
    const Variant march12 = Variant(TDateTime::encodeDate(2026, 3, 12));
    // The due date rows show how state and vouchers combine: deposited with 1 voucher saves, in
    // portfolio with 1 is refused, and deposited with 2 is refused too.
    const struct
    {
        const char* what;
        int type, state, vouchers;
        QString field;
        Variant typed;
        QString refusal;
    } cases[] = {
        {"an own cheque's beneficiary", OwnCheque, InPortfolio, 2, u"BENEF_CHQ"_qs, Variant(u"Otro"_qs), QString()},
        {"an own cheque's number", OwnCheque, InPortfolio, 1, u"NRO_CHQ"_qs, Variant(u"1002"_qs), ownData},
        {"an own cheque's CUIT", OwnCheque, InPortfolio, 1, u"CUIT"_qs, Variant(u"20222222223"_qs), ownData},
        {"an own cheque's issue date, only issued", OwnCheque, InPortfolio, 1, u"FEC_EMISION"_qs, march1, QString()},
        {"an own cheque's issue date, moved on", OwnCheque, InPortfolio, 2, u"FEC_EMISION"_qs, march1, issueDate},
        {"a deposited cheque's due date", ReceivedCheque, Deposited, 1, u"FEC_CD"_qs, march12, QString()},
        {"a cheque in portfolio's due date", ReceivedCheque, InPortfolio, 1, u"FEC_CD"_qs, march12, dueDate},
        {"a deposited cheque moved on", ReceivedCheque, Deposited, 2, u"FEC_CD"_qs, march12, dueDate},
        {"a received cheque's number", ReceivedCheque, InPortfolio, 1, u"NRO_CHQ"_qs, Variant(u"1002"_qs), QString()},
    };
    // A new cheque for each case keeps one case's saved edit or vouchers from affecting the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int value = cheque(c.type, c.state, c.vouchers);
        EXPECT_EQ(edit(value, c.field, c.typed).toStdString(), c.refusal.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ChequeEditProviderTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ChequeEditProviderTests

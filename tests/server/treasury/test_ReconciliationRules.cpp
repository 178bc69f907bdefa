#include "server/treasury/ReconciliationRules.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/StoredAmounts.h"
#include "server/treasury/AccountBalances.h"
#include "server/treasury/LineMovements.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/vouchers/VoucherAnnulment.h"

namespace ReconciliationRulesTests {

using namespace AppServerTestSupport;

constexpr int Provisional = 11;
constexpr int Definitive = 12;

// The demo's main bank account in March 2031, saved as the reconciliation
// dialog saves it: the movements through "prCtasMovConc", then the rows
// through "prCbteBcoConcil". Before March, 1,000 more than the demo left;
// in March a deposit A of 500, a debit B of 200 and a deposit C of 300
// pending confirmation.
class ReconciliationRulesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_bank = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = '1234/5'"_qs).toInt();
        ASSERT_GT(m_bank, 0);
        m_before = AccountBalance(db(), m_bank, TDateTime::encodeDate(2031, 2, 28), AccountBalancePart::Credited);
        movement(0, 1, 1, u"2031-02-10"_qs, 1000);
        m_deposit = voucher(30, 1, u"2031-03-05"_qs, u"2031-03-05"_qs, 500);
        a = movement(m_deposit, 1, 1, u"2031-03-05"_qs, 500);
        b = movement(0, 2, 1, u"2031-03-10"_qs, 200);
        c = movement(0, 1, 4, u"2031-03-20"_qs, 300);
        // What a client says it reconciled, which the server does not take.
        m_reconciliation = voucher(62, Provisional, u"2031-03-01"_qs, u"2031-03-31"_qs, 999);
        db().exec(u"UPDATE CBTES SET IMP_SOLICITADO = 999 WHERE CBTE_ID = ?"_qs, {m_reconciliation});
        for (const int order : {0, 1})
            db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                      "VALUES (?, ?, ?, 0, 999, 0, 999)"_qs,
                      {m_reconciliation, order, order == 0 ? u"Total Débitos"_qs : u"Total Créditos"_qs});
    }

    int voucher(int process, int state, const QString& from, const QString& to, double amount)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
                             "FEC_VENC, IMPORTE, USR_ID) SELECT MIN(CBTEDEF_ID), ?, 1, ?, ?, ?, ?, ?, ? FROM CBTE_DEF "
                             "WHERE PRC_ID = ?"_qs,
                             {state, m_bank, from, from, to, amount, m_admin, process}, u"CBTE_ID"_qs)
            .toInt();
    }

    int movement(int cbteId, int direction, int state, const QString& day, double amount)
    {
        const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs,
                                                    {amount}, u"VAL_ID"_qs);
        return db()
            .insertReturning(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, "
                             "FEC_CD, IMPORTE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                             {m_bank, cbteId > 0 ? QVariant(cbteId) : QVariant(), value, direction, state, day, day,
                              amount},
                             u"CTA_MOV_ID"_qs)
            .toInt();
    }

    const ProviderDecl& provider(const QString& name) const
    {
        return m_modules->find(u"rdmMDC"_qs).providers().find(name);
    }

    QString apply(const QString& name, const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        const ApplyResult outcome =
            engine.applyUpdates(provider(name), delta.packet, -1, ApplyRequest{m_admin, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    // The dialog's save: each movement's new state (and bank date, when
    // given), then a row for each movement it ticks.
    struct Change
    {
        int movement;
        int state;
        QString bankDay = QString();
        bool ticked = true;
    };
    QString save(const QList<Change>& changes)
    {
        const ProviderDecl& movements = provider(u"prCtasMovConc"_qs);
        ProviderDelta moved(movements);
        for (const Change& change : changes) {
            const Values original = StoredValues(db(), movements, u"CTA_MOV_ID"_qs, change.movement);
            Values changed = original;
            for (auto& [name, value] : changed) {
                if (name == u"CTAMOV_EST_ID")
                    value = change.state;
                if (name == u"FEC_CD" && !change.bankDay.isEmpty())
                    value = Variant(SqlDialect::parseDateTimeText(change.bankDay, u"FEC_CD"_qs));
            }
            moved.add(0, rsOriginal, original);
            moved.add(0, rsModified, changed);
        }
        if (const QString refusal = apply(u"prCtasMovConc"_qs, moved); !refusal.isEmpty())
            return refusal;
        ProviderDelta rows(provider(u"prCbteBcoConcil"_qs));
        int key = 0;
        for (const Change& change : changes)
            if (change.ticked
                && db().scalar(u"SELECT COUNT(*) FROM CBTE_BCO_CONCIL WHERE CBTE_ID = ? AND CTA_MOV_ID = ?"_qs,
                               {m_reconciliation, change.movement})
                           .toInt()
                       == 0)
                rows.add(0, rsInserted,
                         {{u"CBTE_BCO_CONCIL_ID"_qs, --key}, {u"CBTE_ID"_qs, m_reconciliation},
                          {u"CTA_MOV_ID"_qs, change.movement}, {u"CTAMOV_EST_ID"_qs, 1}});
        return rows.packet.levels[0].rowStates.empty() ? QString() : apply(u"prCbteBcoConcil"_qs, rows);
    }

    // "previous/company/footer 0/footer 1" as stored, less what the demo left.
    std::string figures()
    {
        const auto amount = [&](const QString& sql) {
            return StoredAmount(db(), db().scalar(sql, {m_reconciliation}), u"IMPORTE"_qs);
        };
        const Currency previous = amount(u"SELECT IMP_SOLICITADO FROM CBTES WHERE CBTE_ID = ?"_qs);
        const Currency company = amount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs);
        return QStringList{(previous - m_before).toString(), (company - m_before).toString(),
                           amount(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs).toString(),
                           amount(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 1"_qs).toString()}
            .join(u'/')
            .toStdString();
    }

    int state(int movement)
    {
        return db().scalar(u"SELECT CTAMOV_EST_ID FROM CTASMOV WHERE CTA_MOV_ID = ?"_qs, {movement}).toInt();
    }

    // The refusal of writing the voucher's movements again; empty when it may.
    QString rewrite(qint64 cbteId)
    {
        try {
            db().writeTransaction([&] { ReleaseMovementsForRewrite(db(), cbteId); });
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // The deposit saved again by its dialog: a changed note and its values,
    // 500 in cash into the bank, in the envelope.
    QString resaveDeposit()
    {
        const ProviderDecl& voucher = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
        ProviderDelta header(voucher);
        header.add(0, rsOriginal, {{u"CBTE_ID"_qs, m_deposit}});
        header.add(0, rsModified, {{u"CBTE_ID"_qs, m_deposit}, {u"NOTA"_qs, u"Depósito del día"_qs}});
        const auto accountValues = AccountValuesProvider();
        ProviderDelta values(*accountValues);
        values.packet.isDelta = false;
        values.add(0, rsUnmodified,
                   {{u"CTA_MOV_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, m_bank}, {u"CTAMOV_OPER_ID"_qs, 1},
                    {u"IMPORTE"_qs, Currency::parse(u"500"_qs)}});
        values.packet.levels[0].rowStates.clear();
        VariantArray envelope(12);
        envelope[1] = Variant::arrayOf({Variant(encodePacket(values.packet)), Variant()});
        ProviderEngine engine(db());
        const ApplyResult outcome =
            engine.applyUpdates(voucher, header.packet, -1, ApplyRequest{m_admin, Variant(envelope)});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    QString annulDeposit()
    {
        try {
            AnnulVoucher(db(), m_admin, m_deposit);
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_admin = 0;
    int m_bank = 0;
    Currency m_before;
    int m_deposit = 0;
    int m_reconciliation = 0;
    int a = 0, b = 0, c = 0;
};

// The balances and totals a reconciliation keeps are the server's, from the
// movements it reconciled; annulling the voucher of one of them takes it out
// of them.
TEST_P(ReconciliationRulesTest, TheStoredBalancesFollowTheReconciledMovements)
{
    ASSERT_EQ(save({{a, 5}, {b, 5}}), QString());
    EXPECT_EQ(figures(), "1000/1300/500/200");

    ASSERT_EQ(annulDeposit(), QString());
    EXPECT_EQ(state(a), 0);
    EXPECT_EQ(figures(), "1000/800/0/200");
}

// An annulment another live voucher stops changes nothing: the movement
// stays reconciled and the reconciliation's figures keep it.
TEST_P(ReconciliationRulesTest, AnAnnulmentStoppedByALiveVoucherLeavesTheReconciliationWhole)
{
    ASSERT_EQ(save({{a, 5}, {b, 5}}), QString());
    const int receipt = voucher(30, 1, u"2031-03-06"_qs, u"2031-03-06"_qs, 500);
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 500)"_qs,
              {receipt, m_deposit, receipt});

    const Variant refused = AnnulVoucher(db(), m_admin, m_deposit);
    ASSERT_TRUE(refused[0].toBool());
    EXPECT_EQ(state(a), 5);
    EXPECT_EQ(figures(), "1000/1300/500/200");
}

// Made definitive by its movements alone, with no new row, the voucher is
// still judged whole: a movement of the period left unreconciled refuses it
// until its bank date leaves the period. A movement it took stays, even one
// whose bank date the clerk moved past the period.
TEST_P(ReconciliationRulesTest, ADefinitiveSaveOfMovementsAloneIsJudgedWhole)
{
    ASSERT_EQ(save({{a, 5}, {b, 5}}), QString());
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {Definitive, m_reconciliation});
    EXPECT_TRUE(save({{a, 6, u"2031-04-02"_qs}, {b, 6}})
                    .startsWith(u"Existen movimientos sin conciliar en el período."_qs));
    EXPECT_EQ(state(a), 5);

    ASSERT_EQ(save({{a, 6, u"2031-04-02"_qs}, {b, 6}, {c, 4, u"2031-04-05"_qs, false}}), QString());
    EXPECT_EQ(state(a), 6);
    EXPECT_EQ(state(b), 6);
    EXPECT_EQ(figures(), "1000/1300/500/200");

    EXPECT_EQ(annulDeposit(), u"El comprobante mueve una cuenta en un período ya conciliado en forma definitiva "
                              "[2031-04-02]."_qs);
    EXPECT_EQ(state(a), 6);
}

// Once the bank was reconciled against a voucher's movement, the voucher
// keeps its movements as they were matched: saving it again is refused, with
// the movement untouched, until the reconciliation lets the movement go.
TEST_P(ReconciliationRulesTest, AVoucherWithAReconciledMovementIsNotSavedAgain)
{
    const QString refusal =
        u"El comprobante tiene movimientos ya conciliados con el banco [2031-03-05]: no se puede modificar."_qs;
    EXPECT_EQ(rewrite(m_deposit), QString());
    ASSERT_EQ(save({{a, 5}}), QString());
    EXPECT_EQ(rewrite(m_deposit), refusal);
    EXPECT_EQ(rewrite(m_reconciliation), QString()) << "the reconciliation moves no movement of its own";
    // Its dialog's save with the values is refused for that reason, not as
    // a row others depend on, and the voucher keeps its note.
    EXPECT_EQ(resaveDeposit(), refusal);
    EXPECT_EQ(state(a), 5);
    EXPECT_TRUE(db().scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = ?"_qs, {m_deposit}).isNull());

    // A line that moves the account on its own, reconciled: the save that
    // would write its movement again is refused and leaves it in place.
    const int statement = voucher(33, 1, u"2031-03-05"_qs, u"2031-03-05"_qs, 70);
    db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, CTAMOV_OPER_ID, FECHA, "
              "ART_CLASIF_ID) "
              "VALUES (?, 49, 'INGVAR', 'Gastos bancarios', 1, 70, 2, '2031-03-05', 1)"_qs,
              {statement});
    db().writeTransaction([&] { StoreLineMovements(db(), statement); });
    const int line = db().scalar(u"SELECT CTA_MOV_ID FROM CTASMOV WHERE CBTE_ID = ?"_qs, {statement}).toInt();
    ASSERT_EQ(save({{a, 5}, {line, 5}}), QString());
    try {
        db().writeTransaction([&] { StoreLineMovements(db(), statement); });
        ADD_FAILURE() << "the reconciled line movement was written again";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), refusal);
    }
    EXPECT_EQ(state(line), 5);

    // Annulling the reconciliation gives the movements back.
    ASSERT_FALSE(AnnulVoucher(db(), m_admin, m_reconciliation)[0].toBool());
    EXPECT_EQ(state(a), 1);
    EXPECT_EQ(rewrite(m_deposit), QString());
    EXPECT_EQ(rewrite(statement), QString());
    EXPECT_EQ(resaveDeposit(), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, ReconciliationRulesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ReconciliationRulesTests

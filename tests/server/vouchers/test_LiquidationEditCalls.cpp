/*
 * Payments of a liquidation are imputed row by row, closed in part and finally applied as a whole,
 * and the balances of the vouchers behind the rows are read back after each step. The fixture logs
 * in as the demo's administrator and inserts a liquidation in the state a test asks for. Single
 * rows change through the provider engine, and the final save goes through call 32 of rdmMDC; both
 * helpers give the refusal's text, or an empty one on success. What is allowed depends on the
 * liquidation's state, so a test also sets that state directly in the table between steps.
 */
#include "common/Exceptions.h"
#include "reports/ReportProvidersTest.h"
#include "server/SqlDialect.h"

#include <gtest/gtest.h>

namespace LiquidationEditCallsTests {

using namespace AppServerTestSupport;

// A saved liquidation of the demo's agreement asking A000091 and A000092
// for their three fees of 5,000 each.
class LiquidationEditCallsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        VariantArray arguments = LoginArguments(QString::fromUtf16(DemoAdminUser), AdminPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        // Edits are applied in this user's name, and a partial close must leave the same id on its
        // row.
        m_user = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs,
                             {QString::fromUtf16(DemoAdminUser)}).toInt();
    }

    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }
    Variant call(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }
    // The call's own result is dropped; only a thrown Exception counts as a refusal.
    QString refusalOf(int number, const VariantArray& arguments)
    {
        try {
            call(number, arguments);
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    qint64 liquidation(int state)
    {
        // The client and the agreement are both read from CONVENIOS, so the agreement whose
        // description starts with Consejo must exist for a header to be inserted. The amount
        // starts at 0.
        const qint64 id =
            db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                 "CONV_CLI_ID, USR_ID) SELECT 48, 5, ?, ID, '2024-08-01', 0, CONV_ID, "
                                 "(SELECT MIN(USR_ID) FROM USUARIOS) FROM CONVENIOS WHERE CONV_DSCR LIKE 'Consejo%'"_qs,
                                 {state}, u"CBTE_ID"_qs)
                .toLongLong();
        // Each voucher of definition 9 becomes a row holding its whole balance, both as balance
        // and as amount. Two clients with three fees each give six rows of 5,000.
        for (const char* code : {"A000091", "A000092"})
            db().exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMPORTE) SELECT ?, C.CBTE_ID, "
                      "C.SALDO, C.SALDO FROM CBTES C JOIN CLIENTES L ON L.CLI_ID = C.ID WHERE L.COD_CLI = ? "
                      "AND C.CBTEDEF_ID = 9"_qs,
                      {id, QString::fromLatin1(code)});
        return id;
    }
    // Ordered by key, so that keys[0], keys[1] and keys[2] name the same rows throughout a test.
    QList<qint64> rowKeys(qint64 id)
    {
        QList<qint64> keys;
        db().select(u"SELECT CBTE_LIQ_ID FROM CBTE_LIQ WHERE CBTE_ID = ? ORDER BY CBTE_LIQ_ID"_qs, {id},
                    [&](const QSqlQuery& row) { keys.append(row.value(0).toLongLong()); });
        return keys;
    }
    // The dialect converts the value as a decimal, so amounts compare as exact Currency on each
    // backend and not as floating point.
    Currency stored(const QString& sql, const QVariantList& binds)
    {
        return db().dialect().fromSqlValue(db().scalar(sql, binds), ftBCD, u"X"_qs).toCurrency();
    }
    // The rows sent with the final save: key and imputation.
    static Variant rowsPacket(const QList<std::pair<qint64, Currency>>& rows)
    {
        // The columns are declared before any row is added, so an empty list still makes a valid
        // packet with no rows, which the refusal tests send.
        FieldDesc key;
        key.name = u"CBTE_LIQ_ID"_qs;
        key.type = ftInteger;
        FieldDesc imput;
        imput.name = u"MONTO_IMPUT"_qs;
        imput.type = ftBCD;
        DataPacket packet;
        packet.levels.append(PacketLevel{RecordStore({key, imput}), -1, -1, {}});
        RecordStore& store = packet.levels[0].store;
        for (const auto& [id, amount] : rows) {
            const auto row = store.appendRow();
            store.setValue(row, 0, Variant(id));
            store.setValue(row, 1, Variant(amount));
        }
        return Variant(encodePacket(packet));
    }
    // Changes one row's imputation (and its partial close) through the provider.
    QString edit(qint64 key, Currency imput, const char* aplicar = "N", Variant fecPagos = Variant(),
                 RowState state = rsModified)
    {
        const ProviderDecl& rows = provider(u"rdmMDC"_qs, u"prCbteLiquidacion"_qs);
        // The delta starts from the row as it is stored now. A change travels as a pair, the
        // original and then the modified copy, while a deletion sends the original alone.
        Values original = StoredValues(db(), rows, u"CBTE_LIQ_ID"_qs, key);
        ProviderDelta delta(rows);
        if (state == rsDeleted) {
            delta.add(0, rsDeleted, original);
        } else {
            delta.add(0, rsOriginal, original);
            Values changed = original;
            // The three columns are set together, so an edit that leaves out the last arguments
            // also sends APLICAR as N and an empty payment date.
            for (auto& [name, value] : changed)
                if (name == u"MONTO_IMPUT")
                    value = Variant(imput);
                else if (name == u"APLICAR")
                    value = QString::fromLatin1(aplicar);
                else if (name == u"FEC_PAGOS")
                    value = fecPagos;
            delta.add(0, rsModified, changed);
        }
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(rows, delta.packet, 0, ApplyRequest{m_user, Variant()});
        // Only the first error is reported, enough here because each delta touches a single row.
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }

    ConnectionSession m_session;
    QString m_sessionId;
    int m_user = 0;
};

// The member sheet sums each member's rows once; a partial close applies an
// imputation, which then bounds it from below and keeps its voucher in the
// liquidation; the final save applies the rest and closes the liquidation.
TEST_P(LiquidationEditCallsTest, PartialCloseAndFinalSaveApplyTheImputations)
{
    // 13 is the state in which rows can be closed in part and the liquidation made final; 11 is
    // the draft and 12 the final state.
    const qint64 id = liquidation(13);
    const QList<qint64> keys = rowKeys(id);
    ASSERT_EQ(keys.size(), 6);
    // Six rows shrink to two members, each with 3 x 5,000 = 15,000.
    const DataPacket members = read(u"rdmMDC"_qs, u"prCbteLiqEdit"_qs, {{"CBTE_ID", Variant(id)}});
    EXPECT_EQ(rows(members), 2);
    EXPECT_EQ(amounts(members, u"IMPORTE"_qs), (QStringList{u"15000.00"_qs, u"15000.00"_qs}));
    // Call 54 tells whether a partial close exists: false now, and true once the 3,500 below has
    // been applied.
    EXPECT_FALSE(call(54, {id}).toBool());

    const TDateTime april = TDateTime::encodeDate(2024, 4, 15);
    // Goes from the row to the voucher it charges, since the row's own SALDO_CBTE is a copy made
    // when the liquidation was inserted.
    const QString voucherSaldo = u"SELECT SALDO FROM CBTES WHERE CBTE_ID = (SELECT CBTE_CANCEL_ID FROM CBTE_LIQ "
                                 "WHERE CBTE_LIQ_ID = ?)"_qs;
    EXPECT_EQ(edit(keys[0], Currency::fromInt(3500), "S", Variant()),
              u"Para realizar cierres parciales debe ingresar la Fecha en la que impactarán los pagos."_qs);
    // The same edit passes once it has a date. It applies 3,500 at once, so the voucher's balance
    // falls from 5,000 to 1,500.
    EXPECT_EQ(edit(keys[0], Currency::fromInt(3500), "S", Variant(april)), QString());
    EXPECT_EQ(stored(u"SELECT MONTO_APLIC FROM CBTE_LIQ WHERE CBTE_LIQ_ID = ?"_qs, {keys[0]}), Currency::fromInt(3500));
    EXPECT_EQ(stored(voucherSaldo, {keys[0]}), Currency::fromInt(1500));
    EXPECT_EQ(db().scalar(u"SELECT USR_ID FROM CBTE_LIQ WHERE CBTE_LIQ_ID = ?"_qs, {keys[0]}).toInt(), m_user);
    EXPECT_TRUE(call(54, {id}).toBool());
    // 3,500 is already applied to this row, so an imputation of 2,000 would fall below it.
    EXPECT_TRUE(edit(keys[0], Currency::fromInt(2000)).contains(u"no puede ser menor"_qs));
    // Unapplied, a row saves as a draft imputation.
    EXPECT_EQ(edit(keys[1], Currency::fromInt(2000)), QString());
    EXPECT_EQ(stored(u"SELECT IMPUT_GUARDADA FROM CBTE_LIQ WHERE CBTE_LIQ_ID = ?"_qs, {keys[1]}), Currency::fromInt(2000));
    // A draft imputation of 2,000 is only remembered on the row; the voucher still owes its 5,000.
    EXPECT_EQ(stored(voucherSaldo, {keys[1]}), Currency::fromInt(5000));

    // Back in draft, the row still cannot be taken out because of its partial close, and call 32
    // refuses to go from 11 to 12 directly.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 11 WHERE CBTE_ID = ?"_qs, {id});
    EXPECT_EQ(edit(keys[0], Currency(), "N", Variant(), rsDeleted),
              u"No se puede excluir este comprobante de la liquidación. Tiene el menos un cierre parcial asociado."_qs);
    EXPECT_EQ(refusalOf(32, {id, 12, Variant(april), Variant(Currency()), rowsPacket({})}),
              u"La liquidación no puede pasar de Borrador a Definitiva."_qs);

    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 13 WHERE CBTE_ID = ?"_qs, {id});
    EXPECT_TRUE(refusalOf(32, {id, 12, Variant(april), Variant(Currency()), rowsPacket({{keys[0], Currency::fromInt(1000)}})})
                    .contains(u"no puede ser menor"_qs));
    // The refused amount, 1,000 against 3,500 applied, must stop the whole save, so the state
    // stays at 13.
    EXPECT_EQ(db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 13);
    // The amounts sent are totals, not additions. The first row has 3,500 applied and takes 1,500
    // more, while the second had only a draft and takes all 5,000, so both vouchers end at zero.
    EXPECT_EQ(refusalOf(32, {id, 12, Variant(april), Variant(Currency()),
                             rowsPacket({{keys[0], Currency::fromInt(5000)}, {keys[1], Currency::fromInt(5000)}})}),
              QString());
    EXPECT_EQ(db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 12);
    EXPECT_EQ(stored(voucherSaldo, {keys[0]}), Currency());
    EXPECT_EQ(stored(voucherSaldo, {keys[1]}), Currency());
    EXPECT_EQ(stored(voucherSaldo, {keys[2]}), Currency::fromInt(5000)) << "a row not sent keeps what was applied";
    // Only the two rows sent are confirmed; the other four stay as they were.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND CONFIRMADO = 'S'"_qs, {id}).toInt(), 2);
    EXPECT_FALSE(edit(keys[1], Currency::fromInt(5000)).isEmpty()) << "a final liquidation keeps its rows";
}

// Nothing imputed cannot be final, and only call 32 makes a customer
// liquidation final.
TEST_P(LiquidationEditCallsTest, FinalNeedsAnImputationAndTheEditCall)
{
    const qint64 id = liquidation(13);
    EXPECT_EQ(refusalOf(32, {id, 12, Variant(TDateTime::encodeDate(2024, 4, 15)), Variant(Currency()), rowsPacket({})}),
              u"Debe realizar la imputación de al menos un comprobante para poder Aceptar la liquidación"_qs);
    // Both the date and the imputations are lacking here, and the answer names the date, so that
    // check comes first.
    EXPECT_EQ(refusalOf(32, {id, 12, Variant(), Variant(Currency()), rowsPacket({})}),
              u"Debe ingresar la Fecha en la que impactarán los pagos."_qs);
    // Tries to reach state 12 by editing the header through its own provider, with the state as
    // the only changed column. It must be refused, because that way would skip applying the
    // imputations.
    const ProviderDecl& header = provider(u"rdmMDC"_qs, u"prCbte"_qs);
    ProviderDelta delta(header);
    const Values original = StoredValues(db(), header, u"CBTE_ID"_qs, Variant(id));
    delta.add(0, rsOriginal, original);
    Values changed = original;
    for (auto& [name, value] : changed)
        if (name == u"CBTE_EST_ID")
            value = 12;
    delta.add(0, rsModified, changed);
    ProviderEngine engine(db());
    const ApplyResult result = engine.applyUpdates(header, delta.packet, 0, ApplyRequest{m_user, Variant()});
    ASSERT_FALSE(result.errors.isEmpty());
    EXPECT_EQ(result.errors.front().message, u"La liquidación pasa a Definitiva sólo desde su carga de pagos."_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, LiquidationEditCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LiquidationEditCallsTests

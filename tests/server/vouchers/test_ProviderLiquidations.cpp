/*
 * Checks how liquidations to a provider are saved, confirmed, edited, listed and counted, on each
 * test backend. SetUp finds the demo agreement with its three vouchers and adds a late payment by
 * the member, from which the server derives a surcharge. header() and liquidationRows() build
 * change packets that save() sends as one multi-dataset call: a final liquidation (state 12)
 * carries its rows in the caller data, a draft (state 11) sends them as a second dataset. The
 * tests then compare the stored rows and the vouchers' balances. A draft must be saved before it
 * can be confirmed through call 32 or have its rows edited.
 */
#include "common/Exceptions.h"
#include "reports/ReportProvidersTest.h"
#include "server/SqlDialect.h"
#include "server/vouchers/ProviderLiquidationSchema.h"
#include "server/vouchers/VoucherBalances.h"

#include <gtest/gtest.h>

namespace ProviderLiquidationsTests {

using namespace AppServerTestSupport;

// Amounts are written as text, so no expected figure starts out as a floating-point literal.
Currency money(const char16_t* text) { return Currency::parse(QStringView(text)); }

// The demo's provider agreement "Óptica Visión Norte - Órdenes": three
// vouchers of 1,000.00, 2,500.00 and 640.00 owed through it.
class ProviderLiquidationsTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        VariantArray arguments = LoginArguments(QString::fromUtf16(DemoAdminUser), AdminPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        // The same user signs the headers the tests build and the edits that go straight to the
        // engine.
        m_user = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs,
                             {QString::fromUtf16(DemoAdminUser)}).toInt();
        db().select(u"SELECT CONV_ID, ID, CTA_ID FROM CONVENIOS WHERE CONV_DSCR LIKE 'Óptica Visión Norte%'"_qs, {},
                    [&](const QSqlQuery& row) {
                        m_agreement = row.value(0).toInt();
                        m_provider = row.value(1).toInt();
                        m_account = row.value(2).toInt();
                    });
        // Without a matching agreement the callback never runs and the keys stay 0; stopping here
        // keeps the tests from using them.
        ASSERT_GT(m_agreement, 0);
        // Ordered by key, so that an index into m_vouchers means the same voucher in every test.
        db().select(u"SELECT CBTE_ID FROM CBTES WHERE CONV_PROV_ID = ? ORDER BY CBTE_ID"_qs, {m_agreement},
                    [&](const QSqlQuery& row) { m_vouchers.append(row.value(0).toLongLong()); });
        ASSERT_EQ(m_vouchers.size(), 3);
        m_book = db().scalar(u"SELECT TAL_ID FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs,
                             {ProviderLiquidationDefinition}).toInt();
        // The member paid the instalment behind the vouchers on 20/07/2024,
        // ten days after they fell due.
        const QVariant instalment = db().scalar(
            u"SELECT MIN(CBTE_REL_ID) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = 2"_qs, {m_vouchers[0]});
        // MIN over no rows gives one null value, so a missing link shows up here and not as a
        // failed insert further on.
        ASSERT_FALSE(instalment.isNull());
        // The client is copied from the instalment itself, so the receipt belongs to the member
        // who owes it.
        const QVariant receipt = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
            "SELECT 4, 1, C.ID, '2024-07-20', 100, 0, ? FROM CBTES C WHERE C.CBTE_ID = ?"_qs,
            {m_user, instalment}, u"CBTE_ID"_qs);
        // Ties the receipt to the instalment with the receipt's own date. Ten days late is what
        // makes the surcharge 15.00 on a voucher of 1,000.00; another date here would change the
        // figures the tests expect.
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, FEC_EMISION) "
                  "VALUES (?, ?, ?, 100, '2024-07-20')"_qs,
                  {receipt, instalment, receipt});
    }

    // The declaration stays owned by the modules; callers only keep a reference while they build
    // or apply a delta.
    const ProviderDecl& provider(const QString& name) { return m_modules->find(u"rdmMDC"_qs).providers().find(name); }

    // Every numbered call of these tests belongs to rdmMDC. The arguments are a copy, so putting
    // the session key in front does not touch the caller's list.
    Variant call(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    // Turns a thrown refusal into its text, and success into an empty string, so that a test can
    // compare both the same way. Other kinds of exception pass through and fail the test.
    QString refusalOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // What one row of a liquidation pays.
    struct Paid
    {
        qint64 voucher;
        // The whole payment with the surcharge included: 1,015.00 for a voucher that owes 1,000.00
        // and bears 15.00.
        Currency imput;
        Currency surcharge = Currency();
    };

    // A new liquidation's header under -1 with its one footer row.
    ProviderDelta header(int state, Currency total, Currency commission, const Variant& payments)
    {
        ProviderDelta delta(provider(u"prCbte"_qs));
        // The row returned by add is kept because the footer has to be attached to it as its
        // parent.
        const auto row = delta.add(
            0, rsInserted,
            {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, ProviderLiquidationDefinition}, {u"CBTE_EST_ID"_qs, state},
             {u"ID"_qs, m_provider}, {u"CTA_ID"_qs, m_account}, {u"FEC_EMISION"_qs, TDateTime::encodeDate(2024, 8, 1)},
             {u"FEC_IMPUT"_qs, TDateTime::encodeDate(2024, 8, 1)}, {u"TAL_ID"_qs, m_book}, {u"CBTE_PTOVTA"_qs, 13},
             {u"CBTE_NRO"_qs, 0}, {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, total}, {u"SALDO"_qs, Currency()},
             {u"USR_ID"_qs, m_user}, {u"COND_VTA_ID"_qs, 2}, {u"CONV_PROV_ID"_qs, m_agreement},
             {u"IMP_COMISION"_qs, commission}, {u"FEC_PAGOS"_qs, payments}, {u"DISCRIMINA_IVA"_qs, u"N"_qs},
             {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        // The footer's level is found through the name of the field that links it to the voucher,
        // so the code does not depend on the order of the nested datasets. Level 0 is the voucher
        // itself and is skipped.
        int footer = -1;
        for (int i = 1; i < delta.packet.levels.size(); ++i)
            if (delta.packet.levels[0].store.field(delta.packet.levels[i].parentField).name == u"qrCbtePie")
                footer = i;
        // CBTE_ID repeats the header's temporary -1, and the amount is the header's total, so the
        // two agree by construction.
        delta.add(footer, rsInserted,
                  {{u"CBTEPIE_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, 0}, {u"TEXTO"_qs, u"Total"_qs},
                   {u"BASE_IMPONIBLE"_qs, total}, {u"IMPORTE"_qs, total}},
                  row);
        return delta;
    }

    // The liquidation rows as the dialog builds them: temporary keys, CBTE_ID -1.
    ProviderDelta liquidationRows(const QList<Paid>& paid)
    {
        ProviderDelta delta(provider(u"prCbteLiquidacion"_qs));
        // Keys count down from -1, so each new row has its own temporary key; CBTE_ID stays -1 in
        // all of them because they share one header.
        int key = -1;
        // The balance is read from the database when the row is built, so a row made after a
        // payment carries the reduced figure.
        for (const Paid& row : paid)
            delta.add(0, rsInserted,
                      {{u"CBTE_LIQ_ID"_qs, key--}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, row.voucher},
                       {u"SALDO_CBTE"_qs, balanceOf(row.voucher)}, {u"IMP_DTO"_qs, Currency()},
                       {u"IMP_RGO"_qs, row.surcharge}, {u"IMPORTE"_qs, row.imput}, {u"MONTO_IMPUT"_qs, row.imput},
                       {u"NRO_CUOTA"_qs, 1}});
        return delta;
    }

    // Call 3000 as SaveCbte makes it: the datasets and the eleven positions
    // of the caller data, the liquidation rows of a final save at 4.
    QString save(const QList<const ProviderDelta*>& deltas, const QStringList& providers, const Variant& rowsData)
    {
        // Packets and names run in parallel: the provider at a position applies the packet at the
        // same position, so both lists need the same length and order.
        VariantArray packets, names;
        for (const ProviderDelta* delta : deltas)
            packets.append(Variant(encodePacket(delta->packet)));
        for (const QString& name : providers)
            names.append(Variant::arrayOf({u"rdmMDC"_qs, name}));
        // Only positions 1, 2 and 4 are filled; the others stay null.
        VariantArray callerData(11);
        callerData[1] = Variant::arrayOf({Variant(), Variant()});
        callerData[2] = Variant::arrayOf({Variant(), Variant()});
        callerData[4] = rowsData;
        // The session key travels in the envelope of the third argument and not in front of the
        // list, which is why this does not go through call().
        VariantArray arguments{Variant(packets), Variant(names), SessionEnvelope(m_sessionId, Variant(callerData))};
        // The list is a named variable because the call writes each dataset's result back into its
        // first argument, which is read below.
        CallContext context{db(), m_session, *m_modules, arguments};
        try {
            // 0 means that no dataset reported an error.
            if (m_modules->find(u"rdmMDC"_qs).call(ApplyUpdatesMultiCall, context).toInt() == 0)
                return QString();
        } catch (const Exception& error) {
            return error.message();
        }
        // The call can fail without throwing; the first error found in the returned results is
        // then the refusal.
        for (const Variant& result : arguments[0].array()) {
            const ApplyResult outcome = ApplyResult::fromVariant(result);
            if (!outcome.errors.isEmpty())
                return outcome.errors.front().message;
        }
        // The call reported a failure but no result explains it. A text that is not empty keeps
        // this from passing as a successful save.
        return u"?"_qs;
    }

    // The total is passed separately from the rows so that a test can make the two disagree.
    QString saveFinal(const QList<Paid>& paid, Currency total, Currency commission,
                      const Variant& payments = Variant(TDateTime::encodeDate(2024, 8, 5)))
    {
        // Only the header is sent as a dataset; its rows go along as the encoded packet in the
        // caller data.
        const ProviderDelta head = header(12, total, commission, payments);
        return save({&head}, {u"prCbte"_qs}, Variant(encodePacket(liquidationRows(paid).packet)));
    }

    QString saveDraft(const QList<Paid>& paid, Currency total)
    {
        // A draft has neither commission nor payments date. Its header goes first, ahead of the
        // rows that refer to it by -1.
        const ProviderDelta head = header(11, total, Currency(), Variant());
        const ProviderDelta rows = liquidationRows(paid);
        return save({&head, &rows}, {u"prCbte"_qs, u"prCbteLiquidacion"_qs}, Variant());
    }

    // Each test saves at most a few liquidations and reads this right after a successful save,
    // when the highest key is the new one. Without any liquidation it gives 0.
    qint64 lastLiquidation()
    {
        return db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {ProviderLiquidationDefinition})
            .toLongLong();
    }

    // The value is converted by the backend's dialect, since the backends need not return decimals
    // in the same form. A null or a missing row counts as zero.
    Currency amount(const QString& sql, const QVariantList& binds)
    {
        const QVariant value = db().scalar(sql, binds);
        return value.isNull() ? Currency() : db().dialect().fromSqlValue(value, ftBCD, u"X"_qs).toCurrency();
    }
    Currency balanceOf(qint64 voucher) { return amount(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}); }
    // Counts every state, drafts included, so 0 proves that a refused save left no header at all.
    int liquidations()
    {
        return db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {ProviderLiquidationDefinition}).toInt();
    }

    // The rows of a liquidation: voucher, imputation, confirmed.
    QStringList rowsOf(qint64 id)
    {
        // Vouchers are shown by their index in m_vouchers, not by key, so the expected texts are
        // the same on every database: "0 1015.00 S" is the first voucher, paid with 1,015.00 and
        // confirmed.
        QStringList texts;
        db().select(u"SELECT CBTE_CANCEL_ID, %1, CONFIRMADO FROM CBTE_LIQ WHERE CBTE_ID = ? ORDER BY CBTE_CANCEL_ID"_qs.arg(
                        db().dialect().selectExpression(u"MONTO_IMPUT"_qs, ftBCD)),
                    {id}, [&](const QSqlQuery& row) {
                        texts.append(u"%1 %2 %3"_qs.arg(
                            QString::number(m_vouchers.indexOf(row.value(0).toLongLong())),
                            QString::number(
                                db().dialect().fromSqlValue(row.value(1), ftBCD, u"X"_qs).toCurrency().toDouble(), 'f', 2),
                            row.value(2).toString()));
                    });
        return texts;
    }

    ConnectionSession m_session;
    QString m_sessionId;
    // This and the keys below are 0 until SetUp finds them.
    int m_user = 0;
    int m_agreement = 0;
    int m_provider = 0;
    int m_account = 0;
    int m_book = 0;
    // In order of key: index 0 owes 1,000.00, index 1 owes 2,500.00 and index 2 owes 640.00.
    QList<qint64> m_vouchers;
};

// A final liquidation carries its rows in the caller data: they are stored
// under the voucher's new key, confirmed on the payments date, and the
// vouchers they pay fall by what each owed (the surcharge is the provider's
// on top); the commission is kept with the voucher.
TEST_P(ProviderLiquidationsTest, AFinalSaveStoresAndConfirmsTheRowsOfItsCallerData)
{
    // The first payment is 1,000.00 plus 15.00 of surcharge; with the 640.00 of the third voucher
    // the total is 1,655.00.
    EXPECT_EQ(saveFinal({{m_vouchers[0], money(u"1015"), money(u"15")}, {m_vouchers[2], money(u"640")}},
                        money(u"1655"), money(u"41.375")),
              QString());
    const qint64 id = lastLiquidation();
    EXPECT_EQ(rowsOf(id), (QStringList{u"0 1015.00 S"_qs, u"2 640.00 S"_qs}));
    // The balance falls by 1,000.00 and not by the 1,015.00 paid; otherwise it would end at
    // -15.00.
    EXPECT_EQ(balanceOf(m_vouchers[0]), Currency());
    // The second voucher is not in the liquidation and keeps its balance.
    EXPECT_EQ(balanceOf(m_vouchers[1]), money(u"2500"));
    EXPECT_EQ(balanceOf(m_vouchers[2]), Currency());
    // The third decimal has to survive the save.
    EXPECT_EQ(amount(u"SELECT IMP_COMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {id}), money(u"41.375"));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID = ? AND FEC_PAGOS = '2024-08-05'"_qs, {id}).toInt(),
              2);
}

// Every figure of a final save is the server's to check; a refused save
// stores nothing and moves no balance.
TEST_P(ProviderLiquidationsTest, AFinalSaveWithFiguresThatDoNotAgreeIsRefusedWhole)
{
    // A voucher of another line of business that still has a balance, so that neither a missing
    // voucher nor a lack of balance can explain the refusal.
    const qint64 customerVoucher =
        db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                    "WHERE D.BZO_ID = 1 AND C.SALDO > 0"_qs)
            .toLongLong();
    // Each case breaks one rule and keeps the other figures in agreement. Limits are passed by a
    // single cent, as in 1,000.01 against 1,000.00, and the two rows of 500.00 together match the
    // balance, so only the repetition is left to refuse.
    const struct
    {
        QList<Paid> paid;
        Currency total;
        Currency commission;
        Variant payments;
        // The full message, or the part of it that does not depend on the voucher's description.
        QString refusal;
    } cases[] = {
        {{{m_vouchers[0], money(u"1000")}}, money(u"1000"), money(u"1000.01"), Variant(TDateTime::encodeDate(2024, 8, 5)),
         u"El importe de comisión no puede ser mayor que el monto total a pagar."_qs},
        {{{m_vouchers[0], money(u"1000")}}, money(u"1000"), money(u"-1"), Variant(TDateTime::encodeDate(2024, 8, 5)),
         u"La comisión no puede ser negativa."_qs},
        {{{m_vouchers[0], money(u"1000")}}, money(u"1000"), Currency(), Variant(),
         u"Debe ingresar la Fecha en la que impactarán los pagos."_qs},
        {{{m_vouchers[0], money(u"1000")}}, money(u"900"), Currency(), Variant(TDateTime::encodeDate(2024, 8, 5)),
         u"El importe de la liquidación (900.00) no es el de los comprobantes que paga (1000.00)."_qs},
        {{}, Currency(), Currency(), Variant(TDateTime::encodeDate(2024, 8, 5)),
         u"El monto imputado debe ser mayor a 0 para confirmar la Liquidación."_qs},
        {{{m_vouchers[0], money(u"1000.01")}}, money(u"1000.01"), Currency(), Variant(TDateTime::encodeDate(2024, 8, 5)),
         u"supera su saldo"_qs},
        {{{customerVoucher, money(u"1")}}, money(u"1"), Currency(), Variant(TDateTime::encodeDate(2024, 8, 5)),
         u"no es un comprobante de un proveedor"_qs},
        {{{m_vouchers[0], money(u"500")}, {m_vouchers[0], money(u"500")}}, money(u"1000"), Currency(),
         Variant(TDateTime::encodeDate(2024, 8, 5)), u"figura dos veces"_qs},
    };
    // All cases share one database, so whatever a refused save left behind would also show in the
    // cases after it.
    for (const auto& [paid, total, commission, payments, refusal] : cases) {
        EXPECT_TRUE(saveFinal(paid, total, commission, payments).contains(refusal)) << refusal.toStdString();
        EXPECT_EQ(liquidations(), 0) << refusal.toStdString();
        EXPECT_EQ(balanceOf(m_vouchers[0]), money(u"1000")) << refusal.toStdString();
    }
}

// A row's surcharge is the late interest the server computes from the stored
// voucher (1,000.00 paid 10 days late: 10.00 compensatory and 5.00
// punitive) or none, when the clerk dropped it; any other figure is refused
// whole, in a draft's rows as in a final save's.
TEST_P(ProviderLiquidationsTest, ARowsSurchargeIsTheServersOrNone)
{
    // The %1 is filled with the server's own description of the voucher, so the expected text does
    // not repeat its format.
    const QString wrong = u"El recargo del comprobante %1 (12.00) no es el que corresponde por mora (15.00)."_qs;
    // 12.00 is neither the 15.00 due nor zero. The payment of 1,012.00 does match the total, so
    // the surcharge is the only figure to refuse.
    EXPECT_TRUE(saveDraft({{m_vouchers[0], money(u"1012"), money(u"12")}}, money(u"1012"))
                    .startsWith(wrong.arg(DescribeVoucher(db(), m_vouchers[0]))));
    // The same rows in the caller data of a final save must meet the same check.
    EXPECT_TRUE(saveFinal({{m_vouchers[0], money(u"1012"), money(u"12")}}, money(u"1012"), Currency())
                    .startsWith(wrong.arg(DescribeVoucher(db(), m_vouchers[0]))));
    EXPECT_EQ(liquidations(), 0);
    EXPECT_EQ(balanceOf(m_vouchers[0]), money(u"1000"));
    // With the right surcharge the draft is accepted, and the second row passes with none:
    // 1,015.00 and 2,500.00 make 3,515.00.
    EXPECT_EQ(saveDraft({{m_vouchers[0], money(u"1015"), money(u"15")}, {m_vouchers[1], money(u"2500")}}, money(u"3515")),
              QString());
}

// A draft sends its rows as changes beside the voucher: each takes the new
// voucher's key for its CBTE_ID -1, pays nothing yet and is not confirmed.
TEST_P(ProviderLiquidationsTest, ADraftsRowsTakeTheNewVouchersKeyAndPayNothing)
{
    EXPECT_EQ(saveDraft({{m_vouchers[0], money(u"1000")}, {m_vouchers[1], money(u"2500")}}, money(u"3500")), QString());
    const qint64 id = lastLiquidation();
    EXPECT_EQ(db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 11);
    // N marks the rows as not confirmed, although they already hold the amounts to pay.
    EXPECT_EQ(rowsOf(id), (QStringList{u"0 1000.00 N"_qs, u"1 2500.00 N"_qs}));
    // A negative key would mean that a row was stored with its temporary CBTE_ID.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_LIQ WHERE CBTE_ID < 0"_qs).toInt(), 0);
    EXPECT_EQ(balanceOf(m_vouchers[0]), money(u"1000"));

    // A draft keeps no commission, nor takes its rows in the caller data.
    ProviderDelta head = header(11, money(u"1000"), money(u"10"), Variant());
    // The header alone is enough for this refusal: 10.00 of commission in state 11.
    EXPECT_EQ(save({&head}, {u"prCbte"_qs}, Variant()), u"Una liquidación en Borrador no lleva comisión."_qs);
    head = header(11, money(u"1000"), Currency(), Variant());
    // Here the commission is zero, so that only the place of the rows can be refused.
    EXPECT_EQ(save({&head}, {u"prCbte"_qs}, Variant(encodePacket(liquidationRows({{m_vouchers[0], money(u"1000")}}).packet))),
              u"Sólo una liquidación Definitiva lleva sus comprobantes junto al comprobante."_qs);
}

// Call 32 confirms a draft with the amounts the clerk loaded: each row's
// voucher falls by its payment, the voucher's amount follows the rows and
// keeps the commission. Only "to final" from a draft passes.
TEST_P(ProviderLiquidationsTest, ConfirmingADraftThroughCall32AppliesItsPayments)
{
    ASSERT_EQ(saveDraft({{m_vouchers[0], money(u"1000")}, {m_vouchers[1], money(u"2500")}}, money(u"3500")), QString());
    const qint64 id = lastLiquidation();
    // Read in the order of the vouchers, so keys[1] is the row that pays the voucher of 2,500.00.
    QList<qint64> keys;
    db().select(u"SELECT CBTE_LIQ_ID FROM CBTE_LIQ WHERE CBTE_ID = ? ORDER BY CBTE_CANCEL_ID"_qs, {id},
                [&](const QSqlQuery& row) { keys.append(row.value(0).toLongLong()); });
    // The amounts travel in a small packet built by hand: the row's key and its new payment,
    // without a provider's declaration.
    FieldDesc key;
    key.name = u"CBTE_LIQ_ID"_qs;
    key.type = ftInteger;
    FieldDesc imput;
    imput.name = u"MONTO_IMPUT"_qs;
    imput.type = ftBCD;
    DataPacket sent;
    // A single level without a parent. The order of the fields here fixes the positions 0 and 1
    // used below.
    sent.levels.append(PacketLevel{RecordStore({key, imput}), -1, -1, {}});
    const auto row = sent.levels[0].store.appendRow();
    // Only the second row is sent, lowered from 2,500.00 to 2,000.00; the first keeps the 1,000.00
    // stored with the draft.
    sent.levels[0].store.setValue(row, 0, Variant(keys[1]));
    sent.levels[0].store.setValue(row, 1, Variant(money(u"2000")));
    const Variant rows(encodePacket(sent));
    const TDateTime august = TDateTime::encodeDate(2024, 8, 20);

    // Every attempt sends the same rows and date, so a different outcome comes from the state, the
    // commission or what an earlier attempt changed.
    const auto confirm = [&](int state, Currency commission) {
        return refusalOf([&] { call(32, {id, state, august, commission, rows}); });
    };
    EXPECT_EQ(confirm(11, Currency()), u"La liquidación sólo se guarda por esta vía como Definitiva."_qs);
    // The limit is the total with the new amounts, 1,000.00 plus 2,000.00. Measured against the
    // draft's 3,500.00 this commission would have passed.
    EXPECT_EQ(confirm(12, money(u"3000.01")), u"El importe de comisión no puede ser mayor que el monto total a pagar."_qs);
    // Neither refused attempt has applied a payment.
    EXPECT_EQ(balanceOf(m_vouchers[0]), money(u"1000"));
    EXPECT_EQ(confirm(12, money(u"75")), QString());
    EXPECT_EQ(rowsOf(id), (QStringList{u"0 1000.00 S"_qs, u"1 2000.00 S"_qs}));
    EXPECT_EQ(balanceOf(m_vouchers[0]), Currency());
    // 2,500.00 less the 2,000.00 paid; the voucher remains partly owed.
    EXPECT_EQ(balanceOf(m_vouchers[1]), money(u"500"));
    EXPECT_EQ(db().scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {id}).toInt(), 12);
    // The stored amount drops from the draft's 3,500.00 to what the rows now pay.
    EXPECT_EQ(amount(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {id}), money(u"3000"));
    EXPECT_EQ(amount(u"SELECT IMP_COMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {id}), money(u"75"));
    // The footer row repeats the total, so it has to be updated along with the header.
    EXPECT_EQ(amount(u"SELECT IMPORTE FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN = 0"_qs, {id}), money(u"3000"));
    // The liquidation is already final, so a second confirmation cannot apply the payments twice.
    EXPECT_EQ(confirm(12, Currency()), u"Sólo una liquidación en Borrador se confirma."_qs);
}

// The draft's rows change only as a draft's: never below 0, never above
// what the voucher owes, never applied before the confirmation; the header
// never turns final but through call 32.
TEST_P(ProviderLiquidationsTest, ADraftsRowsAndHeaderKeepToTheDraftsRules)
{
    ASSERT_EQ(saveDraft({{m_vouchers[0], money(u"1000")}}, money(u"1000")), QString());
    const qint64 id = lastLiquidation();
    const qint64 key = db().scalar(u"SELECT CBTE_LIQ_ID FROM CBTE_LIQ WHERE CBTE_ID = ?"_qs, {id}).toLongLong();
    const ProviderDecl& rows = provider(u"prCbteLiquidacion"_qs);
    // Sends one change of the draft's row straight to the engine and returns the first error, or
    // an empty string when it is stored.
    const auto edit = [&](Currency imput, const QString& apply) {
        // Read again for each edit, so the original sent always matches what the table holds at
        // that moment.
        const Values original = StoredValues(db(), rows, u"CBTE_LIQ_ID"_qs, key);
        Values changed = original;
        // Only the payment and the apply flag differ from the original; every other field is sent
        // back as it was.
        for (auto& [name, value] : changed)
            if (name == u"MONTO_IMPUT")
                value = Variant(imput);
            else if (name == u"APLICAR")
                value = apply;
        ProviderDelta delta(rows);
        // A modification is a pair of rows: the original first, then the changed one.
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, changed);
        const ApplyResult result =
            ProviderEngine(db()).applyUpdates(rows, delta.packet, 0, ApplyRequest{m_user, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    };
    EXPECT_TRUE(edit(money(u"-5"), u"N"_qs).contains(u"no pueden ser negativos"));
    // One cent above the balance of 1,000.00 is already too much.
    EXPECT_TRUE(edit(money(u"1000.01"), u"N"_qs).contains(u"supera su saldo"));
    // The same 400.00 is accepted next with N, so it is the request to apply that is refused and
    // not the amount.
    EXPECT_EQ(edit(money(u"400"), u"S"_qs), u"Los pagos de una liquidación a proveedores se aplican sólo al confirmarla."_qs);
    EXPECT_EQ(edit(money(u"400"), u"N"_qs), QString());
    EXPECT_EQ(rowsOf(id), QStringList{u"0 400.00 N"_qs});
    // The edited payment is stored but the voucher still owes everything.
    EXPECT_EQ(balanceOf(m_vouchers[0]), money(u"1000"));

    const ProviderDecl& vouchers = provider(u"prCbte"_qs);
    Values original = StoredValues(db(), vouchers, u"CBTE_ID"_qs, id);
    Values changed = original;
    // The state is the only field changed, from 11 to 12, to try the step that call 32 is there
    // for.
    for (auto& [name, value] : changed)
        if (name == u"CBTE_EST_ID")
            value = 12;
    ProviderDelta delta(vouchers);
    delta.add(0, rsOriginal, original);
    delta.add(0, rsModified, changed);
    const ApplyResult result =
        ProviderEngine(db()).applyUpdates(vouchers, delta.packet, 0, ApplyRequest{m_user, Variant()});
    // Must be fatal: the next line takes the first error and needs the list not to be empty.
    ASSERT_FALSE(result.errors.isEmpty());
    EXPECT_EQ(result.errors.front().message, u"La liquidación no puede pasar de Borrador a Definitiva."_qs);
}

// The browser's list: provider liquidations only, with the commission as an
// amount and a share of the amount, and the surcharges of their rows; the
// sheet lists the rows paid.
TEST_P(ProviderLiquidationsTest, TheListAndTheSheetShowTheSavedLiquidations)
{
    ASSERT_EQ(saveFinal({{m_vouchers[0], money(u"1015"), money(u"15")}}, money(u"1015"), money(u"25.38")), QString());
    const DataPacket list = read(u"rdmMDQ"_qs, u"prCbtesProvLiq"_qs, {});
    // Stops the test unless there is exactly one row, since the checks below read row 0.
    ASSERT_EQ(rows(list), 1);
    EXPECT_EQ(amounts(list, u"IMPORTE"_qs), QStringList{u"1015.00"_qs});
    EXPECT_EQ(amounts(list, u"ImpComision"_qs), QStringList{u"25.38"_qs});
    EXPECT_EQ(amounts(list, u"ImpRecargo"_qs), QStringList{u"15.00"_qs});
    const RecordStore& store = list.levels[0].store;
    // 25.38 of 1,015.00 is 2.5005 %, so the share is compared with a tolerance.
    EXPECT_NEAR(store.value(0, store.indexOf(u"PorcComision"_qs)).toDouble(), 2.5, 0.001);
    EXPECT_EQ(store.value(0, store.indexOf(u"RZ_SOC"_qs)).toString(), u"Óptica Visión Norte"_qs);

    const DataPacket sheet =
        read(u"rdmMDR"_qs, u"prProvCbteLiq"_qs, {{"CBTE_ID", Variant(lastLiquidation())}}, {},
             {Variant::arrayOf({u"CBTE_DATOS.COD_BZO, VW_CBTES.FEC_EMISION"_qs, false})});
    // The sheet shows the payment with its surcharge, as the row was stored.
    EXPECT_EQ(amounts(sheet, u"MONTO_IMPUT"_qs), QStringList{u"1015.00"_qs});
}

// Call 45 counts the agreement's vouchers still pending approval (state 7)
// issued by the period's end.
TEST_P(ProviderLiquidationsTest, TheAgreementsVouchersPendingApprovalAreCounted)
{
    const TDateTime periodEnd = TDateTime::encodeDateTime(2024, 6, 30, 23, 59, 59);
    // None of the vouchers is in state 7 yet.
    EXPECT_EQ(call(45, {54, 2, m_provider, m_agreement, periodEnd}).toInt(), 0);
    // Two of the three vouchers are set to pending; the third shows that the other states are not
    // counted.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 7 WHERE CBTE_ID IN (?, ?)"_qs, {m_vouchers[0], m_vouchers[1]});
    EXPECT_EQ(call(45, {54, 2, m_provider, m_agreement, periodEnd}).toInt(), 2);
    // With 0 as the provider the agreement alone selects the vouchers.
    EXPECT_EQ(call(45, {54, 2, 0, m_agreement, periodEnd}).toInt(), 2);
    // An earlier end of period leaves out both vouchers, as they were issued after it.
    EXPECT_EQ(call(45, {54, 2, m_provider, m_agreement, TDateTime::encodeDate(2024, 6, 19)}).toInt(), 0);
    // The same request with 1 in place of 2 as its second value finds nothing.
    EXPECT_EQ(call(45, {54, 1, m_provider, m_agreement, periodEnd}).toInt(), 0);
}

// Both the saves and the decimals read back are checked once per backend, as their SQL types may
// differ.
INSTANTIATE_TEST_SUITE_P(Backends, ProviderLiquidationsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace ProviderLiquidationsTests

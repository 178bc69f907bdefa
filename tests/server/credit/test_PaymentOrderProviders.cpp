/*
 * Checks the providers used to pay out aids: the trays of aids by state, the rows of a payment
 * order, the entry an order books and the cashier's own lists. Reads go through records(), which
 * runs a named provider under the clerk's session and decodes its packet; saves build a
 * ProviderDelta and hand it to ProviderEngine::applyUpdates. Vouchers are linked by rows of
 * CBTE_CBTE, whose class tells a refinanced voucher (4) from a paid one (3). The tests lean on the
 * demo's aids, numbered 9001 to 9005, and on its order 9001.
 */
#include "server/credit/PaymentOrderProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/ProviderEngine.h"
#include "server/SqlDialect.h"
#include "server/accounting/JournalEntries.h"

#include <QSqlQuery>

namespace PaymentOrderProvidersTests {

using namespace AppServerTestSupport;

// These are keys of voucher definitions. The demo also numbers its aids and its order from 9001,
// so a 9001 compared with CBTE_NRO is a voucher's number and not this key.
constexpr int OrderDefinition = 9001;
constexpr int CashierDefinition = 9003;
// Operator codes for the last argument of a Condition: 12 goes with an array of values, 1 with a
// single value.
constexpr int InList = 12;
constexpr int Equal = 1;

class PaymentOrderProvidersTest : public ClerkSessionTest
{
protected:
    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }

    // Parameters travel as name and value pairs, and conditions as an array of Condition. The
    // engine is given the clerk's session because some providers filter by the session's user and
    // not by a parameter, as the cashier's transfers show.
    DataPacket records(const QString& module, const QString& name,
                       std::initializer_list<std::pair<QString, Variant>> params, const Variant& conditions = Variant())
    {
        VariantArray items;
        for (const auto& [param, value] : params)
            items.append(Variant::arrayOf({param, value}));
        ProviderEngine engine(db(), nullptr, &m_session.require(m_sessionId));
        return decodePacket(
            engine.getRecords(provider(module, name), -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    int member() { return db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt(); }
    int admin() { return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt(); }

    // The demo aids by their numbers 9001.., as the trays list them.
    QStringList tray(int businessObject, const Variant& states)
    {
        // All three conditions must hold: one of four voucher types, the business object and one
        // of the tray's states.
        const Variant conditions = Variant::arrayOf(
            {Condition(u"VW_CBTES.CBTETIPO_ID"_qs, Variant::arrayOf({1, 6, 9, 21}), InList),
             Condition(u"VW_CBTES.BZO_ID"_qs, businessObject, Equal),
             Condition(u"VW_CBTES.CBTE_EST_ID"_qs, states, InList)});
        QStringList numbers;
        const DataPacket rows = records(u"rdmMDC"_qs, u"prCbteAprobManager"_qs, {}, conditions);
        for (const QString& number : ColumnTexts(rows, u"CBTE_NRO"_qs))
            if (number.startsWith(u"900"))
                numbers.append(number);
        // Sorting makes the comparison independent of the order in which the provider returns its
        // rows.
        numbers.sort();
        return numbers;
    }

    // Numbers are looked up within definition 33 only, as the demo's order is numbered 9001 too. A
    // number that is not there gives 0.
    int aid(int number)
    {
        return db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTE_NRO = ?"_qs, {number}).toInt();
    }
};

// Each demo aid waits in the tray of its state, with its member's name.
TEST_P(PaymentOrderProvidersTest, TraysListAidsByState)
{
    EXPECT_EQ(tray(1, Variant::arrayOf({7})), (QStringList{u"9001"_qs, u"9002"_qs}));
    EXPECT_EQ(tray(1, Variant::arrayOf({8})), QStringList{u"9003"_qs});
    EXPECT_EQ(tray(1, Variant::arrayOf({9, 10})), (QStringList{u"9004"_qs, u"9005"_qs}));
    // State 7 has two aids under business object 1, so an empty tray here shows that the business
    // object filters as well.
    EXPECT_TRUE(tray(2, Variant::arrayOf({7})).isEmpty());
    const DataPacket chosen = records(u"rdmMDC"_qs, u"prCbtesAEC"_qs, {},
                                      Variant::arrayOf({Condition(u"VW_CBTES.CBTE_ID"_qs,
                                                                  Variant::arrayOf({aid(9003)}), InList)}));
    EXPECT_EQ(ColumnTexts(chosen, u"IMP_SOLICITADO"_qs), QStringList{u"100000"_qs});
    EXPECT_EQ(ColumnTexts(chosen, u"RZ_SOC"_qs), QStringList{u"González María Inés"_qs});
    // Rows arrive unselected.
    EXPECT_EQ(ColumnTexts(chosen, u"SELEC"_qs), QStringList{u"N"_qs});
}

// What an aid refinances is the amount of each voucher it cancels.
TEST_P(PaymentOrderProvidersTest, AnAidRefinancesWhatItsReceiptsCancel)
{
    const int loan = aid(9003);
    const int receipt = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                             "SALDO, USR_ID) VALUES (4, 1, ?, '2026-12-01', 30000, 0, ?)"_qs,
                                             {member(), admin()}, u"CBTE_ID"_qs)
                              .toInt();
    // The aid is CBTE_ID and the voucher it cancels CBTE_REL_ID; the condition below looks the aid
    // up on that side.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 4)"_qs, {loan, receipt});
    const DataPacket imputed = records(
        u"rdmMDC"_qs, u"prCbtesAecImputDet"_qs, {},
        Variant::arrayOf({Condition(u"CBTE_CBTE.CBTE_ID"_qs, loan, Equal),
                          Condition(u"CBTE_CBTE.CBTEREL_CLASIF_ID"_qs, 4, Equal)}));
    // The receipt was stored with an amount of 30000 and a balance of 0, so this figure can only
    // come from the amount.
    EXPECT_EQ(ColumnTexts(imputed, u"MONTO_IMPUT"_qs), QStringList{u"30000"_qs});
}

// An order's rows are its client's aids with figures that add up.
TEST_P(PaymentOrderProvidersTest, AnOrdersRowsAddUp)
{
    const int order = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                           "SALDO, USR_ID) VALUES (?, 10, ?, '2026-12-02', 68500, 0, ?)"_qs,
                                           {OrderDefinition, member(), admin()}, u"CBTE_ID"_qs)
                          .toInt();
    const ProviderDecl& rows = provider(u"rdmMDC"_qs, u"prCbteRetenc"_qs);
    // Saves one order row with one withholding under it and returns the first error's message, or
    // an empty string when the row was stored. The figures are passed as text so that each case
    // can state its own, right or wrong.
    const auto save = [&](int paid, const char* capital, const char* refinanced, const char* withheld,
                          const char* subtotal) -> QString {
        ProviderDelta delta(rows);
        const auto money = [](const char* text) { return Variant(Currency::parse(QString::fromLatin1(text))); };
        const auto row = delta.add(0, rsInserted,
                                   {{u"CBTE_RETENC_ID"_qs, -1}, {u"CBTE_ID"_qs, order}, {u"CBTE_REL_ID"_qs, paid},
                                    {u"IMP_CBTE"_qs, money(capital)}, {u"IMP_REFINANC"_qs, money(refinanced)},
                                    {u"IMP_RETENC"_qs, money(withheld)}, {u"SUBTOTAL"_qs, money(subtotal)}});
        // Handing over the parent row nests the withholding under it, and both use the temporary
        // key -1. Its 500 is left unselected ('N') and need not match the row's withheld figure:
        // the case that stands withholds 1500.
        delta.add(1, rsInserted,
                  {{u"CBTE_RET_DET_ID"_qs, -1}, {u"CBTE_RETENC_ID"_qs, -1}, {u"CBTE_REL_ID"_qs, paid},
                   {u"IMP_CALC"_qs, money("500")}, {u"IMPORTE"_qs, money("500")}, {u"SELEC"_qs, u"N"_qs}},
                  row);
        ProviderEngine engine(db());
        // There is no session here, so the user comes with the ApplyRequest.
        const ApplyResult result = engine.applyUpdates(rows, delta.packet, -1, ApplyRequest{admin(), Variant(), {}});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    };
    // A voucher of some other client, which an order of this member must not pay.
    const int other = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE ID <> ? AND CBTEDEF_ID = 1"_qs,
                                  {member()}).toInt();
    // The aid refinances a voucher of 30000.
    const int refinanced = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, "
                                                "IMPORTE, SALDO, USR_ID) VALUES (4, 1, ?, '2026-12-01', 30000, 0, ?)"_qs,
                                                {member(), admin()}, u"CBTE_ID"_qs)
                               .toInt();
    // Without this relation the aid would refinance nothing, and the 30000 in the cases below
    // would not match what is stored.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 4)"_qs,
              {aid(9003), refinanced});
    // The subtotal is capital less refinanced less withheld: 100000 - 30000 - 1500 = 68500 stands,
    // while 70000 is off by 1500. In the third case 1000 - 30000 = -29000 does add up, yet the row
    // is refused.
    const struct
    {
        const char* what;
        int paid;
        const char* capital;
        const char* refinanced;
        const char* withheld;
        const char* subtotal;
        bool stands;
    } cases[] = {
        {"adds up", aid(9003), "100000", "30000", "1500", "68500", true},
        {"does not add up", aid(9003), "100000", "30000", "1500", "70000", false},
        {"below zero", aid(9003), "1000", "30000", "0", "-29000", false},
        {"another client's voucher", other, "100", "0", "0", "100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This loop checks only whether a row is refused; the exact messages are compared after
        // it.
        const QString refusal = save(c.paid, c.capital, c.refinanced, c.withheld, c.subtotal);
        EXPECT_EQ(refusal.isEmpty(), c.stands) << refusal.toStdString();
    }
    // The capital and the refinancing are the aid's as stored, whatever the
    // order's row says they are.
    EXPECT_EQ(save(aid(9003), "150000", "30000", "1500", "118500"),
              u"El capital del comprobante %1 es 100.000,00, no 150.000,00."_qs.arg(aid(9003)));
    // Both rows add up, 150000 - 30000 - 1500 = 118500 and 100000 - 0 - 1500 = 98500, so the sum
    // cannot be what refuses them; only the comparison with the stored aid can.
    EXPECT_EQ(save(aid(9003), "100000", "0", "1500", "98500"),
              u"El comprobante %1 refinancia 30.000,00, no 0,00."_qs.arg(aid(9003)));
    // A single row comes back although save() ran six times, so the refused rows left nothing
    // behind.
    const DataPacket stored = records(u"rdmMDC"_qs, u"prCbteRetenc"_qs, {{u"CBTE_ID"_qs, order}});
    EXPECT_EQ(ColumnTexts(stored, u"SUBTOTAL"_qs), QStringList{u"68500"_qs});
    EXPECT_EQ(ColumnTexts(stored, u"CBTE_NRO"_qs), QStringList{u"9003"_qs});
    // The last argument picks the nested withholding in place of the order's row.
    EXPECT_EQ(ColumnTexts(stored, u"SELEC"_qs, 1), QStringList{u"N"_qs});
}

// The demo's order waiting for the cashier holds what the order dialog
// saves: the row of the aid it pays, whole, and the current-account
// condition; a database made before takes them where the order is still as
// shipped. It books the capital lent against what the member is owed until
// the cashier pays.
TEST_P(PaymentOrderProvidersTest, TheDemoOrderHoldsTheAidItPays)
{
    const int order = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = ? AND CBTE_NRO = 9001"_qs,
                                  {OrderDefinition})
                          .toInt();
    ASSERT_GT(order, 0);
    // Used before and after the migration, so both ways of getting the demo data must end in the
    // same state. Comparing whole columns also catches a duplicated row.
    const auto expectSaved = [&] {
        const DataPacket stored = records(u"rdmMDC"_qs, u"prCbteRetenc"_qs, {{u"CBTE_ID"_qs, order}});
        EXPECT_EQ(ColumnTexts(stored, u"CBTE_NRO"_qs), QStringList{u"9005"_qs});
        EXPECT_EQ(ColumnTexts(stored, u"IMP_CBTE"_qs), QStringList{u"30000"_qs});
        EXPECT_EQ(ColumnTexts(stored, u"SUBTOTAL"_qs), QStringList{u"30000"_qs});
        EXPECT_EQ(db().scalar(u"SELECT COND_VTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {order}).toInt(), 2);
    };
    expectSaved();

    db().exec(u"DELETE FROM CBTE_RETENC WHERE CBTE_ID = ?"_qs, {order});
    db().exec(u"UPDATE CBTES SET COND_VTA_ID = NULL WHERE CBTE_ID = ?"_qs, {order});
    // The recorded version has to go back as well, or the migration would count the step as done
    // and leave the order without its row.
    db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'payment_orders'"_qs);
    MigrateCore(db());
    // A second migration must not add the aid's row again.
    MigrateCore(db());
    expectSaved();

    // The entry is generated after the repeated migration, so it books the order as completed
    // there.
    const EntryOutcome outcome = JournalEntries::GenerateVoucherEntry(db(), 0, order, 0);
    ASSERT_GT(outcome.entryId, 0) << outcome.text.toStdString();
    QStringList booked;
    // The amounts are read as text and passed through Currency, which gives them one spelling
    // whatever decimals each backend's text carries.
    db().select(u"SELECT c.CBL_CODCTA, CAST(d.IMP_DEBE AS VARCHAR(30)), CAST(d.IMP_HABER AS VARCHAR(30)) "
                "FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID = ?"_qs,
                {outcome.entryId}, [&](const QSqlQuery& row) {
                    booked.append(u"%1 %2 %3"_qs.arg(row.value(0).toString(),
                                                     Currency::parse(row.value(1).toString()).toString(),
                                                     Currency::parse(row.value(2).toString()).toString()));
                });
    // The query sets no order, so the lines are sorted before they are compared.
    booked.sort();
    // Each text is account, debit and credit. The 30000 debited to one account is credited to the
    // other, so the entry balances.
    EXPECT_EQ(booked, (QStringList{u"1.1.02.001 0 30000"_qs, u"1.1.02.002 30000 0"_qs}));
}

// The cashier lists his own payments and the transfers they handed out,
// with the order each paid; annulled ones only when asked.
TEST_P(PaymentOrderProvidersTest, TheCashierListsHisPaymentsAndTransfers)
{
    // The payments are stored under this user. They are listed below although the parameters name
    // admin, which shows whose payments the provider looks for.
    const int clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    const int order = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {OrderDefinition}).toInt();
    // Stores a whole payment in the given state: the voucher, its link to the order, a transfer
    // and the account movement. It is issued on 3 December and created at noon that day, and the
    // date filters below depend on that difference.
    const auto payment = [&](int state) {
        const int id = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                            "SALDO, USR_ID, FEC_ALTA) VALUES (?, ?, 1, '2026-12-03', 30000, 0, ?, "
                                            "'2026-12-03 12:00:00.000')"_qs,
                                            {CashierDefinition, state, clerk}, u"CBTE_ID"_qs)
                             .toInt();
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 3)"_qs, {id, order});
        const int value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (7, 30000)"_qs, {},
                                               u"VAL_ID"_qs)
                              .toInt();
        db().exec(u"INSERT INTO VAL_TRANSFERENCIAS (VAL_ID, CBU_NRO, CONCEPTO) VALUES (?, '0110599520000001234567', "
                  "'Pago de ayuda')"_qs,
                  {value});
        // The movement is the row that names both the payment and the transfer.
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, FEC_MOV) "
                  "VALUES ((SELECT MIN(CTA_ID) FROM CUENTAS), ?, ?, 2, '2026-12-03')"_qs,
                  {id, value});
        return id;
    };
    // State 1 stands and state 0 is annulled; the two payments are otherwise alike.
    const int standing = payment(1);
    const int annulled = payment(0);
    const auto transfers = [&](int byCreation, int from, int to, int withAnnulled) {
        // Another user's id is never read: the session's user is.
        return ColumnTexts(records(u"rdmMDQ"_qs, u"prCajeroTrfs"_qs,
                                   {{u"USR_ID"_qs, admin()}, {u"P_FEC_FIELD"_qs, byCreation},
                                    {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 12, from)},
                                    {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 12, to)},
                                    {u"P_INC_ANUL"_qs, withAnnulled}}),
                           u"CBTE_ID"_qs);
    };
    // With P_FEC_FIELD at 0 the issue date counts, and a range from the 3rd to the 3rd includes
    // it. The annulled payment is left out.
    EXPECT_EQ(transfers(0, 3, 3, 0), QStringList{QString::number(standing)});
    // By creation the range has to reach the 4th, since its end is the start of that day; both
    // payments come because annulled ones are asked for.
    EXPECT_EQ(transfers(1, 3, 4, 1).size(), 2);
    EXPECT_TRUE(transfers(1, 2, 3, 1).isEmpty()) << "created at noon of the 3rd, after the 3rd began";
    // The issue date, the 3rd, lies before this range.
    EXPECT_TRUE(transfers(0, 4, 5, 1).isEmpty());
    // USR_ID is not passed at all this time, and the cashier's transfer is still found.
    const DataPacket one = records(u"rdmMDQ"_qs, u"prCajeroTrfs"_qs,
                                   {{u"P_FEC_FIELD"_qs, 0}, {u"FEC_INI"_qs, TDateTime::encodeDate(2026, 12, 3)},
                                    {u"FEC_FIN"_qs, TDateTime::encodeDate(2026, 12, 3)}, {u"P_INC_ANUL"_qs, 0}});
    // OP_ID is the order the payment is linked to by class 3.
    EXPECT_EQ(ColumnTexts(one, u"OP_ID"_qs), QStringList{QString::number(order)});
    EXPECT_EQ(ColumnTexts(one, u"CBU_NRO"_qs), QStringList{u"0110599520000001234567"_qs});
    // This provider takes no parameters; the condition on state 0 is what keeps the annulled
    // payment out.
    const DataPacket issued = records(u"rdmMDQ"_qs, u"prCbtesCajero"_qs, {},
                                      Variant::arrayOf({Condition(u"CBTE_EST_ID"_qs, 0, 3)}));
    EXPECT_EQ(ColumnTexts(issued, u"CBTE_ID"_qs), QStringList{QString::number(standing)});
    EXPECT_FALSE(ColumnTexts(issued, u"CBTE_ID"_qs).contains(QString::number(annulled)));
}

// Runs the tests above once for each backend TestBackends() returns.
INSTANTIATE_TEST_SUITE_P(Backends, PaymentOrderProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PaymentOrderProvidersTests

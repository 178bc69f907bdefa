/*
 * Runs the voucher annulment, rejection and reversal calls of the rdmMDN module against a real
 * database, once per backend, and checks what they leave behind. The fixture inserts linked
 * vouchers with plain SQL, logs the administrator in and sends each call with that session's
 * token. The tests then read states, balances, imputations, stock, cash and entries back from the
 * tables. Several depend on order, because a voucher that another one still pays or stems from is
 * blocked until the later one is annulled. The derived fixture applies the same helpers to
 * electronic vouchers and a simulated tax authority.
 */
#include "server/RdmMDN.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/articles/ArticlesDemo.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherBalances.h"

#include <functional>
#include <tuple>

namespace RdmMDNTests {

using namespace AppServerTestSupport;

// An invoice of 1000 with one line of 10 mates that left the central
// deposit, paid 400 by a receipt; and a credit note of 300 that paid part of
// another invoice.
class RdmMDNTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // The demo leaves the annulment group empty; an administrator joins it here.
        db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs,
                  {StoredGroupSet({SysAdminGroup, UserAdminGroup, AnnulmentGroup})});
        // The login follows the change of groups, so the session cannot have been opened with the
        // groups held before it.
        m_admin = login(u"admin"_qs);
        const QString today = SqlDialect::dateText(TDateTime::today());
        // The balance is stored as already paid down: 1000 less the receipt's 400 leaves 600. The
        // imputation below only records that payment.
        m_invoice = voucher(1, 1000, 600);
        // The line repeats the voucher's figures, 600 open of 1000, so a test can tell whether an
        // annulment restores the line as well as the voucher.
        m_line = db().insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, ART_CLASIF_ID, "
                                      "SALDO, IMPORTE) VALUES (?, ?, 'MATE', 'Mate de calabaza', 10, 1, 600, 1000)"_qs,
                                      {m_invoice, DemoArticles::Mate}, u"CBTEDET_ID"_qs)
                     .toLongLong();
        // The move of -10 matches the line's quantity and hangs from the line's id, which is how
        // stockMoves() finds it.
        db().exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV) VALUES (?, ?, ?, ?, -10)"_qs,
                  {DemoArticles::Mate, DemoArticles::DepositoCentral, m_line, today});
        m_receipt = voucher(4, 400, 0);
        imputation(m_receipt, m_invoice, 400, m_line);

        // The same pattern without a line: 500 less the credit note's 300 leaves 200.
        m_other = voucher(1, 500, 200);
        m_credit = voucher(3, 300, 0);
        imputation(m_credit, m_other, 300);
    }

    // Calls number 1 of rdmMain on the fixture's connection session and returns the first element
    // of the reply, the token that mdn() sends along. Any user but admin is given the clerk's
    // password.
    QString login(const QString& user)
    {
        VariantArray arguments = LoginArguments(user, user == u"admin" ? AdminPassword : ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    // Puts the administrator's token before the arguments and runs the numbered call. The array is
    // taken by value because it is changed here; callers list their own arguments without the
    // token.
    Variant mdn(int number, VariantArray arguments)
    {
        arguments.prepend(m_admin);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDN"_qs).call(number, context);
    }

    // Inserts a voucher in state 1 with ID 7 and today's date, and returns its key. The balance is
    // stored as given, so a caller who wants a part-paid voucher passes the lowered figure. The
    // counter grows before use: the first voucher gets number 101.
    qint64 voucher(int definition, int amount, int balance)
    {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, "
                                    "USR_ID, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA) VALUES (?, 1, 7, ?, ?, ?, 1, 3, ?, 'B')"_qs,
                                    {definition, SqlDialect::dateText(TDateTime::today()), amount, balance, ++m_number},
                                    u"CBTE_ID"_qs)
            .toLongLong();
    }

    // Records that one voucher paid another. It does not touch either balance, so the vouchers
    // must already carry the figures that fit. The paying voucher is bound twice, as CBTE_ID and
    // as CBTE_APLIC_ID.
    void imputation(qint64 by, qint64 paid, int amount, qint64 line = 0)
    {
        const QVariant id = db().insertReturning(
            u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, ?)"_qs,
            {by, paid, by, amount}, u"CBTEIMPUT_ID"_qs);
        // A detail row is written only when a line is given; with the default 0 the payment stays
        // at voucher level.
        if (line > 0)
            db().exec(u"INSERT INTO CBTE_IMPUT_DET (CBTEIMPUT_ID, CBTEDET_ID, MONTO_IMPUT) VALUES (?, ?, ?)"_qs,
                      {id, line, amount});
    }

    // PostgreSQL reads amounts as exact text ("600.00").
    int integer(const QString& sql, const QVariantList& binds) { return qRound(db().scalar(sql, binds).toDouble()); }
    int state(qint64 cbteId) { return integer(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}); }
    int balance(qint64 cbteId) { return integer(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}); }
    int lineBalance() { return integer(u"SELECT SALDO FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs, {m_line}); }
    // Counts rows, not quantities: 1 while the invoice's line has its move, 0 once the move is
    // deleted.
    int stockMoves()
    {
        return integer(u"SELECT COUNT(*) FROM STOCK_MOV WHERE CBTEDET_ID = ?"_qs, {m_line});
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // The login and the later calls share this session, so the token is used on the connection
    // that obtained it.
    ConnectionSession m_session;
    QString m_admin;
    qint64 m_invoice = 0, m_line = 0, m_receipt = 0, m_other = 0, m_credit = 0;
    int m_number = 100;
};

// Each call is made with a clerk's own valid login, so what is refused is the user and not a
// missing session.
TEST_P(RdmMDNTest, AClerkOutsideTheAnnulmentGroupIsRefusedWhateverTheClientDoes)
{
    ConnectionSession clerkConnection;
    VariantArray login = LoginArguments(u"cajero"_qs, ClerkPassword);
    CallContext loginContext{db(), clerkConnection, *m_modules, login};
    const QString clerk = m_modules->find(u"rdmMain"_qs).call(1, loginContext)[0].toString();
    // The arguments start with the clerk's token and go straight to the module, because mdn()
    // would put the administrator's token in front.
    for (const auto& [number, arguments] :
         QList<QPair<int, VariantArray>>{{1, {clerk, m_credit}},
                                         {2, {clerk, m_credit, 72, u""_qs, u""_qs, u"PC-CAJA-1"_qs}},
                                         {4, {clerk, m_credit, u"Mal emitido"_qs, 1}}}) {
        // The loop's arguments are const, so each call works on its own copy.
        VariantArray call = arguments;
        CallContext context{db(), clerkConnection, *m_modules, call};
        EXPECT_THROW(m_modules->find(u"rdmMDN"_qs).call(number, context), Exception) << number;
    }
    // The credit note is still in state 1, and the invoice it paid still owes 200; a refund would
    // have made that 500.
    EXPECT_EQ(state(m_credit), 1);
    EXPECT_EQ(balance(m_other), 200);
}

// The receipt has to go first, since an invoice that a live receipt pays cannot be annulled.
TEST_P(RdmMDNTest, AnnullingGivesBackTheImputedBalancesAndTheStockInOneGo)
{
    // The receipt paid 400 of the invoice and of its line.
    const Variant receiptReply = mdn(1, {m_receipt});
    // Stops before the reply is indexed. Its first element is false when the annulment was done
    // and true when it was blocked.
    ASSERT_TRUE(receiptReply.isArray());
    EXPECT_FALSE(receiptReply[0].toBool());
    EXPECT_EQ(state(m_receipt), 0);
    // The receipt's 400 returns to both places: 600 + 400 = 1000 on the invoice and on its line.
    EXPECT_EQ(balance(m_invoice), 1000);
    EXPECT_EQ(lineBalance(), 1000);
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {m_receipt}), 0);

    // Now nothing live imputes the invoice: its stock comes back, and it
    // owes nothing a later receipt could pay.
    EXPECT_FALSE(mdn(1, {m_invoice})[0].toBool());
    // Annulling the invoice deletes its stock move instead of adding an opposite one, and sets
    // both balances from 1000 to 0.
    EXPECT_EQ(state(m_invoice), 0);
    EXPECT_EQ(stockMoves(), 0);
    EXPECT_EQ(balance(m_invoice), 0);
    EXPECT_EQ(lineBalance(), 0);
    // With nothing owed, even a payment of 100 is refused; the next check shows that a second
    // annulment is refused too.
    EXPECT_THROW(LowerVoucherBalance(db(), m_invoice, Currency::fromInt(100)), Exception);
    EXPECT_THROW(mdn(1, {m_invoice}), Exception);
}

// A blocked annulment is an answer and not an exception: the reply carries the flag, a message and
// a packet of the vouchers in the way.
TEST_P(RdmMDNTest, ABlockedAnnulmentListsTheImputingVouchersAndWritesNothing)
{
    const Variant reply = mdn(1, {m_invoice});
    ASSERT_TRUE(reply.isArray());
    // The number of elements is fixed before the message and the packet are read by position.
    ASSERT_EQ(reply.count(), 3);
    EXPECT_TRUE(reply[0].toBool());
    EXPECT_FALSE(reply[1].toString().trimmed().isEmpty());
    const DataPacket items = decodePacket(reply[2].toBytes());
    const RecordStore& store = items.levels.front().store;
    ASSERT_EQ(store.rowCount(), 1);
    QStringList names;
    for (const FieldDesc& field : store.fields())
        names.append(field.name);
    // The whole list is compared, so an added, missing or reordered field fails, not just a
    // renamed one.
    EXPECT_EQ(names, (QStringList{u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs, u"OBJ_NAME"_qs, u"CBTE_CLASIF"_qs,
                                  u"CBTE_PTOVTA"_qs, u"CBTE_NRO"_qs, u"CBTE_LETRA"_qs, u"CBTECLASIF_ID"_qs,
                                  u"CBTEDEF_ID"_qs, u"CBTE_EST_ID"_qs, u"FEC_EMISION"_qs, u"CBTE_DSCR"_qs, u"VAL_ID"_qs,
                                  u"VAL_TIPO_ID"_qs, u"VAL_DSCR"_qs, u"CBTE_AUX_ID"_qs, u"MOTIVO_ERROR"_qs,
                                  u"REG_TIPO_ID"_qs, u"IS_ANULADO"_qs}));
    EXPECT_EQ(store.field(store.indexOf(u"FEC_EMISION")).displayLabel, u"Fec. Emisión");
    EXPECT_EQ(store.value(0, store.indexOf(u"CBTE_ID")).toInt64(), m_receipt);
    EXPECT_EQ(store.value(0, store.indexOf(u"CBTE_DSCR")).toString(), u"Recibo");
    // Type 1 marks a row that stands for a voucher; the cash box test below also meets type 2, a
    // row for a value.
    EXPECT_EQ(store.value(0, store.indexOf(u"REG_TIPO_ID")).toInt(), 1);
    EXPECT_EQ(store.value(0, store.indexOf(u"IS_ANULADO")).toString(), u"N");

    // State, balance and stock move are the ones SetUp() stored, so the refusal left no partial
    // work.
    EXPECT_EQ(state(m_invoice), 1);
    EXPECT_EQ(balance(m_invoice), 600);
    EXPECT_EQ(stockMoves(), 1);
}

TEST_P(RdmMDNTest, ARejectionKeepsTheReasonAndGivesBackWhatTheVoucherPaid)
{
    // A reason made of blanks alone is refused, and the credit note stays in state 1.
    EXPECT_THROW(mdn(4, {m_credit, u"   "_qs, 1}), Exception);
    EXPECT_EQ(state(m_credit), 1);

    EXPECT_FALSE(mdn(4, {m_credit, u"Importe mal calculado"_qs, 2})[0].toBool());
    // Rejection ends in state 9, not in the 0 of an annulment, and leaves one history row for it.
    EXPECT_EQ(state(m_credit), 9);
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBTE_EST_HIST WHERE CBTE_ID = ? AND CBTE_EST_ID = 9"_qs, {m_credit}), 1);
    // The 300 that the credit note had paid goes back: 200 + 300 = 500.
    EXPECT_EQ(balance(m_other), 500);
    EXPECT_TRUE(db().scalar(u"SELECT NOTA FROM CBTE_NOTAS WHERE CBTE_ID = ?"_qs, {m_credit})
                    .toString()
                    .contains(u"Importe mal calculado"_qs));
    // A rejected voucher cannot be annulled afterwards, which would otherwise risk giving the 300
    // back twice.
    EXPECT_THROW(mdn(1, {m_credit}), Exception);
}

// A serial number the voucher brought in that a later voucher took out
// cannot leave stock twice: the whole annulment rolls back.
TEST_P(RdmMDNTest, AnAnnulmentThatWouldUndoASoldSerialRollsBackWhole)
{
    const QString today = SqlDialect::dateText(TDateTime::today());
    const qint64 purchase = voucher(1, 100, 100);
    // The helper leaves the balance of m_other at 200, so giving these 50 back would show as 250.
    // That makes a half-done annulment visible below.
    imputation(purchase, m_other, 50);
    const qint64 line = db().insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, "
                                             "ART_CLASIF_ID) VALUES (?, ?, 'CEL', 'Celular', 1, 1)"_qs,
                                             {purchase, DemoArticles::Celular}, u"CBTEDET_ID"_qs)
                            .toLongLong();
    const QString insertMove = u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, NRO_SERIE) "
                               "VALUES (?, ?, ?, ?, ?, 'SN-TEST-1')"_qs;
    // The serial comes in through the purchase's line and leaves through a move tied to no line.
    // Deleting the first move alone would leave the serial at -1.
    db().exec(insertMove, {DemoArticles::Celular, DemoArticles::DepositoCentral, line, today, 1});
    db().exec(insertMove, {DemoArticles::Celular, DemoArticles::DepositoCentral, QVariant(), today, -1});

    EXPECT_THROW(mdn(1, {purchase}), Exception);
    // Each check covers a separate write: the state, the returned 50, the imputation row and the
    // stock move. All must be as before the call.
    EXPECT_EQ(state(purchase), 1);
    EXPECT_EQ(balance(m_other), 200);
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {purchase}), 1);
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM STOCK_MOV WHERE CBTEDET_ID = ?"_qs, {line}), 1);
}

TEST_P(RdmMDNTest, ASettlementInvoiceIsAnnulledOnlyWhenItBelongsToTheSettlementWithoutCae)
{
    const qint64 settlement = voucher(1, 0, 0);
    const qint64 invoice = voucher(1, 800, 800);
    // This row is what makes the invoice part of the settlement. The stranger below has the same
    // amounts but no such row.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID) VALUES (?, ?)"_qs, {invoice, settlement});
    const qint64 stranger = voucher(1, 800, 800);

    // The first call names a voucher that is not linked. The second names the linked one, but with
    // 8 where voucher() stored ID 7.
    EXPECT_THROW(mdn(5, {settlement, stranger, 7}), Exception);
    EXPECT_THROW(mdn(5, {settlement, invoice, 8}), Exception);
    // Settlement, invoice and ID now all fit, so the CAE is what stands in the way of the next
    // call.
    db().exec(u"UPDATE CBTES SET CAE = '71234567890123' WHERE CBTE_ID = ?"_qs, {invoice});
    EXPECT_THROW(mdn(3, {settlement, invoice, 1, 7}), Exception);
    EXPECT_EQ(state(invoice), 1);

    db().exec(u"UPDATE CBTES SET CAE = NULL WHERE CBTE_ID = ?"_qs, {invoice});
    // The same call as before succeeds once the CAE is gone, and returns the id of the annulled
    // invoice.
    EXPECT_EQ(mdn(3, {settlement, invoice, 1, 7}).toInt64(), invoice);
    EXPECT_EQ(state(invoice), 0);
    EXPECT_EQ(state(stranger), 1);
}

// The browser finds an annulled voucher as well, by the issue date it names
// with the table's alias.
TEST_P(RdmMDNTest, TheBrowserListsVouchersOfEveryStateByIssueDate)
{
    // The credit note is annulled first so that the range below holds vouchers in two different
    // states.
    mdn(1, {m_credit});
    const Variant today(TDateTime::today());
    // The fixture inserts the receipt, the other invoice and the credit note in that order, so the
    // range of ids takes in these three and leaves out the first invoice.
    const Variant conditions = Variant::arrayOf(
        {Condition(u"CBTE.FEC_EMISION"_qs, Variant::arrayOf({today, today}), opBetween),
         Condition(u"CBTE.CBTE_ID"_qs, Variant::arrayOf({m_receipt, m_credit}), opBetween)});
    ProviderEngine engine(db());
    const DataPacket packet = decodePacket(
        engine.getRecords(m_modules->find(u"rdmMDN"_qs).providers().find(u"prCbtesAnul"_qs), -1, Variant(),
                          RequestEnvelope(Variant(), conditions))
            .packet);
    const RecordStore& store = packet.levels.front().store;
    QStringList states;
    for (int row = 0; row < store.rowCount(); ++row)
        states.append(store.value(RecordStore::RowId(row), store.indexOf(u"CBTE_ESTADO")).toString());
    // The receipt and the other invoice are in force and the credit note is annulled; the
    // comparison also fixes the order of the rows.
    EXPECT_EQ(states, (QStringList{u"Vigente"_qs, u"Vigente"_qs, u"Anulado"_qs}));

    // The search filter's list travels as the caller's data, under the
    // same rules: declared names only.
    const DataPacket filtered = decodePacket(
        engine.getRecords(m_modules->find(u"rdmMDN"_qs).providers().find(u"prCbtesAnul"_qs), -1, Variant(),
                          RequestEnvelope(Variant(), Variant(), Variant(), conditions))
            .packet);
    // The same two conditions, sent as the fourth part of the envelope instead of the second, give
    // the same three rows.
    EXPECT_EQ(filtered.levels.front().store.rowCount(), 3);
    // A field name with SQL text in it matches no declared name, so the request must fail before
    // it could widen the search.
    const Variant foreign = Variant::arrayOf({Condition(u"1=1 OR CBTE.CBTE_ID"_qs, 1, opEqual)});
    EXPECT_THROW(engine.getRecords(m_modules->find(u"rdmMDN"_qs).providers().find(u"prCbtesAnul"_qs), -1, Variant(),
                                   RequestEnvelope(Variant(), Variant(), Variant(), foreign)),
                 Exception);
}


// A receipt paid in cash and booked: annulling it gives the invoice its
// balance back, takes the money out of the cash box, deletes its entry and
// records the state change; all of it or, when something refuses, none.
TEST_P(RdmMDNTest, AnAnnulledReceiptLeavesTheCashBoxAndTheBooks)
{
    // Which account is used does not matter, so the lowest id serves; the sums below look at that
    // account alone.
    const int account = integer(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs, {});
    const qint64 value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, 400)"_qs, {},
                                              u"VAL_ID"_qs)
                             .toLongLong();
    const QString today = SqlDialect::dateText(TDateTime::today());
    // Operation 1 brings money into the account. The value inserted above identifies this cash, so
    // that a later movement can be seen to take out the same one.
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "VALUES (?, ?, ?, 1, 1, ?, 400)"_qs,
              {account, m_receipt, value, today});
    const int year = integer(u"SELECT MIN(CBL_EJER_ID) FROM CBL_EJERCICIOS"_qs, {});
    const qint64 entry = db().insertReturning(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, FECHA, CBL_ASI_TIPO_ID, "
                                              "CBL_ASI_EST_ID, CBL_EJER_ID) VALUES (9001, ?, 1, 1, ?)"_qs,
                                              {today, year}, u"CBL_ASI_ID"_qs)
                             .toLongLong();
    // Ties the entry to the receipt, which is how annulling the receipt can reach it.
    db().exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {entry, m_receipt});
    // Adds movements of operation 1 and subtracts the others, leaving out those in state 0.
    // COALESCE turns the null sum of an account without movements into 0.
    const auto cashBalance = [&] {
        return integer(u"SELECT COALESCE(SUM(CASE WHEN CTAMOV_OPER_ID = 1 THEN IMPORTE ELSE -IMPORTE END), 0) "
                       "FROM CTASMOV WHERE CTA_ID = ? AND CTAMOV_EST_ID <> 0"_qs,
                       {account});
    };
    // Taken after the receipt's movement was inserted, so it already includes the 400.
    const int before = cashBalance();

    // A later voucher that took the cash on blocks, and nothing moves.
    const qint64 deposit = voucher(1, 400, 0);
    // Operation 2 takes the same value out again on behalf of the later voucher, which is what
    // blocks the receipt.
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "VALUES (?, ?, ?, 2, 1, ?, 400)"_qs,
              {account, deposit, value, today});
    const Variant refused = mdn(1, {m_receipt});
    ASSERT_TRUE(refused[0].toBool());
    const DataPacket packet = decodePacket(refused[2].toBytes());
    const RecordStore& items = packet.levels.front().store;
    // Two rows explain the block: first the voucher that took the cash, then the value itself,
    // told apart by REG_TIPO_ID 1 and 2.
    ASSERT_EQ(items.rowCount(), 2);
    EXPECT_EQ(items.value(0, items.indexOf(u"CBTE_ID")).toInt64(), deposit);
    EXPECT_EQ(items.value(0, items.indexOf(u"REG_TIPO_ID")).toInt(), 1);
    EXPECT_EQ(items.value(1, items.indexOf(u"VAL_ID")).toInt64(), value);
    EXPECT_EQ(items.value(1, items.indexOf(u"REG_TIPO_ID")).toInt(), 2);
    EXPECT_EQ(items.value(1, items.indexOf(u"VAL_DSCR")).toString(), u"Efectivo");
    EXPECT_EQ(state(m_receipt), 1);
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBL_ASI_CBTES WHERE CBTE_ID = ?"_qs, {m_receipt}), 1);

    // The later voucher has to be annulled before the receipt, since its movement still holds the
    // cash.
    EXPECT_FALSE(mdn(1, {deposit})[0].toBool());
    EXPECT_FALSE(mdn(1, {m_receipt})[0].toBool());
    EXPECT_EQ(state(m_receipt), 0);
    EXPECT_EQ(balance(m_invoice), 1000);
    // The box holds what it held before the receipt brought the 400 in.
    EXPECT_EQ(cashBalance(), before - 400);
    // Movements in state 0 are not counted, so the check allows a cancelled movement to stay on
    // record.
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTAMOV_EST_ID <> 0"_qs, {m_receipt}), 0);
    // The entry itself is gone, not just its link to the receipt.
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry}), 0);
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBTE_EST_HIST WHERE CBTE_ID = ? AND CBTE_EST_ID = 0"_qs, {m_receipt}), 1);
    // The audit row has to name a user as well, which ties the change to the session that made it.
    EXPECT_EQ(integer(u"SELECT COUNT(*) FROM CBTE_AUDIT WHERE CBTE_ID = ? AND TIPO_MOV = 0 AND USR_ID IS NOT NULL"_qs,
                      {m_receipt}),
              1);
}

// A voucher generated from another (a later related one) blocks its origin.
TEST_P(RdmMDNTest, AVoucherGeneratedFromAnotherBlocksItsAnnulment)
{
    const qint64 note = voucher(2, 50, 50);
    // The note is the later voucher and m_other its origin. No money is imputed between them, so
    // the block comes from this relation alone.
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs, {note, m_other});
    // The credit note's payment would also block m_other and add a second row to the reply, so it
    // is removed first.
    db().exec(u"DELETE FROM CBTE_IMPUT WHERE CBTE_ID = ?"_qs, {m_credit});
    const Variant reply = mdn(1, {m_other});
    ASSERT_TRUE(reply[0].toBool());
    const DataPacket packet = decodePacket(reply[2].toBytes());
    const RecordStore& items = packet.levels.front().store;
    ASSERT_EQ(items.rowCount(), 1);
    EXPECT_EQ(items.value(0, items.indexOf(u"CBTE_ID")).toInt64(), note);
    EXPECT_EQ(state(m_other), 1);
    // Once the note is annulled, its origin can be annulled too: the relation blocks only while
    // the later voucher is live.
    EXPECT_FALSE(mdn(1, {note})[0].toBool());
    EXPECT_FALSE(mdn(1, {m_other})[0].toBool());
}

// What the viewer lists of a voucher after it was annulled: its state
// history and audit, who cancelled it, what it imputed, and the reversal
// list on both modules that serve it.
TEST_P(RdmMDNTest, TheViewerListsShowWhatHappenedToAVoucher)
{
    // Reads a list of either module with named parameters and no conditions, the way a viewer asks
    // for the details of one voucher.
    const auto records = [&](const QString& module, const QString& provider, const VariantArray& params) {
        ProviderEngine engine(db());
        return decodePacket(engine
                                .getRecords(m_modules->find(module).providers().find(provider), -1, Variant(params),
                                            RequestEnvelope(Variant()))
                                .packet);
    };
    const auto key = [](const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); };
    const QString mdo = u"rdmMDO"_qs;

    // The same payment is read from both sides: who cancelled the invoice, and what the receipt
    // paid. Both reads come before the annulment, which deletes the imputation they show.
    const DataPacket cancels = records(mdo, u"prCbteCancel"_qs, {key(u"CBTE_ID"_qs, int(m_invoice))});
    EXPECT_EQ(ColumnTexts(cancels, u"CBTE_APLIC_ID"_qs), QStringList{QString::number(m_receipt)});
    EXPECT_EQ(ColumnTexts(cancels, u"CBTE_DSCR"_qs), QStringList{u"Recibo"_qs});
    const DataPacket imputed = records(mdo, u"prCbteImput"_qs, {key(u"CBTE_ID"_qs, int(m_receipt))});
    EXPECT_EQ(ColumnTexts(imputed, u"CBTE_CANCEL_ID"_qs), QStringList{QString::number(m_invoice)});

    EXPECT_FALSE(mdn(1, {m_receipt})[0].toBool());
    const DataPacket states = records(mdo, u"prCbteEst"_qs, {key(u"CBTE_ID"_qs, int(m_receipt))});
    // voucher() writes no history row, so the annulment is the single entry in the list.
    EXPECT_EQ(ColumnTexts(states, u"CBTE_ESTADO"_qs), QStringList{u"Anulado"_qs});
    const DataPacket audit = records(mdo, u"prCbteAudit"_qs, {key(u"CBTE_ID"_qs, int(m_receipt))});
    EXPECT_EQ(ColumnTexts(audit, u"USR_NAME"_qs), QStringList{u"admin"_qs});
    EXPECT_EQ(ColumnTexts(audit, u"TIPO_MOV"_qs), QStringList{u"0"_qs});
    // The list of who cancelled the invoice is empty now, because the receipt's imputation went
    // with the annulment.
    EXPECT_TRUE(ColumnTexts(records(mdo, u"prCbteCancel"_qs, {key(u"CBTE_ID"_qs, int(m_invoice))}), u"CBTE_ID"_qs)
                    .isEmpty());

    // Both modules must name the credit note as the voucher that reversed m_other, given the same
    // two parameters.
    for (const QString& module : {mdo, u"rdmMDC"_qs}) {
        const DataPacket reversions = records(module, u"prCbteRever"_qs,
                                              {key(u"P_PARAM"_qs, 1), key(u"CBTE_ID"_qs, int(m_other))});
        EXPECT_EQ(ColumnTexts(reversions, u"CBTE_ID"_qs), QStringList{QString::number(m_credit)});
    }
}

// The demo's shop client 000003 has a voucher in every state a clerk meets in
// the viewer, and an invoice whose credit note stops its annulment.
TEST_P(RdmMDNTest, TheDemoHasAVoucherInEveryStateAndAPaidInvoiceThatCannotBeAnnulled)
{
    const QString ofDemoClient = u"SELECT CBTE_ID, CBTE_EST_ID, CBTEDEF_ID FROM CBTES WHERE ID = (SELECT CLI_ID "
                                 "FROM CLIENTES WHERE COD_CLI = '000003') ORDER BY CBTE_ID"_qs;
    QList<int> states;
    qint64 paid = 0;
    qint64 receipt = 0;
    // Goes through the client's vouchers in the order of their ids. The first one of definition 1
    // in state 1 is kept as paid, while receipt takes the last one of definition 3, the definition
    // the fixture uses for its credit note.
    db().select(ofDemoClient, {}, [&](const QSqlQuery& row) {
        states.append(row.value(1).toInt());
        if (row.value(2).toInt() == 1 && row.value(1).toInt() == 1 && paid == 0)
            paid = row.value(0).toLongLong();
        if (row.value(2).toInt() == 3)
            receipt = row.value(0).toLongLong();
    });
    // The states follow the ids, so a demo voucher added, removed or moved changes this list.
    EXPECT_EQ(states, (QList<int>{7, 9, 0, 1, 1, 1, 1, 1}));
    // Invoice 7605 stands booked, with its counterparty data and footer.
    const QString booked = u"SELECT COUNT(*) FROM %1 WHERE CBTE_ID = (SELECT MAX(CBTE_ID) FROM CBTES WHERE ID = "
                           "(SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000003') AND CBTE_NRO = 7605)"_qs;
    // The query text is used for three tables by filling in the table's name; the footer has three
    // rows where the others have one.
    EXPECT_EQ(integer(booked.arg(u"CBL_ASI_CBTES"_qs), {}), 1);
    EXPECT_EQ(integer(booked.arg(u"CBTE_DATOS"_qs), {}), 1);
    EXPECT_EQ(integer(booked.arg(u"CBTE_PIE"_qs), {}), 3);
    // The invoice is blocked by exactly one voucher, the one of definition 3 found above.
    const Variant reply = mdn(1, {paid});
    ASSERT_TRUE(reply[0].toBool());
    const DataPacket packet = decodePacket(reply[2].toBytes());
    const RecordStore& items = packet.levels.front().store;
    ASSERT_EQ(items.rowCount(), 1);
    EXPECT_EQ(items.value(0, items.indexOf(u"CBTE_ID")).toInt64(), receipt);
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDNTest, testing::ValuesIn(TestBackends()), BackendName);

// The demo's authorised MiPyME credit invoice of client 000003 (2400, owed
// whole), reverted by the admin at the administration computer.
class ReverseCbteElecTest : public RdmMDNTest
{
protected:
    void SetUp() override
    {
        RdmMDNTest::SetUp();
        // The voucher is searched by its definition, CAE and client because its id depends on what
        // the demo inserted before. No match reads as 0, and the assertion then keeps the test
        // body from running.
        m_electronic = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 107 AND CAE IS NOT NULL AND ID = "
                                   "(SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000003')"_qs)
                           .toLongLong();
        ASSERT_GT(m_electronic, 0);
    }

    void TearDown() override
    {
        // The refused points of sale are static and outlive the test, so they are cleared here,
        // even after a failure, or the next test would be refused too.
        SimulatedTaxAuthority::SetRefusedPointsOfSale({});
        RdmMDNTest::TearDown();
    }

    // Call number 2 with a fixed workstation name. Code and note are left empty by the tests that
    // have no use for them.
    Variant reverse(qint64 voucher, int mode, const QString& code = QString(), const QString& note = QString())
    {
        return mdn(2, {voucher, mode, code, note, u"PC-ADMIN"_qs});
    }

    int count(const QString& sql, const QVariantList& binds = {}) { return integer(sql, binds); }

    qint64 m_electronic = 0;
};

// Follows a full reversal through every table it writes, then checks that it cannot be repeated.
TEST_P(ReverseCbteElecTest, AnAuthorisedCreditNoteCancelsTheVoucherWhichIsRevertedOnlyOnce)
{
    // The call returns the id of the new credit note; 0 would mean that none was made.
    const qint64 note = reverse(m_electronic, 72).toInt64();
    ASSERT_GT(note, 0);
    QString cae;
    int definition = 0, type = 0;
    db().select(u"SELECT CBTEDEF_ID, CBTETIPO_ID, CAE FROM CBTES WHERE CBTE_ID = ?"_qs, {note},
                [&](const QSqlQuery& row) {
                    definition = row.value(0).toInt();
                    type = row.value(1).toInt();
                    cae = row.value(2).toString();
                });
    EXPECT_EQ(definition, 10);
    EXPECT_EQ(type, 3);
    // A CAE of 14 characters and a number above 0 show that the note was authorised and numbered,
    // not just inserted.
    EXPECT_EQ(cae.size(), 14);
    EXPECT_GT(integer(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {note}), 0);
    // The note is for the whole 2400 and has nothing left to apply, because all of it went to the
    // reverted voucher.
    EXPECT_EQ(integer(u"SELECT IMPORTE FROM CBTES WHERE CBTE_ID = ?"_qs, {note}), 2400);
    EXPECT_EQ(balance(note), 0);

    // The reverted voucher gets state 14, not the 0 of an annulment, and neither it nor its lines
    // still owe anything.
    EXPECT_EQ(state(m_electronic), 14);
    EXPECT_EQ(balance(m_electronic), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ? AND SALDO > 0"_qs, {m_electronic}), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID = ? AND MONTO_IMPUT = 2400"_qs,
                    {note, m_electronic}),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTE_REL_ID = ?"_qs, {note, m_electronic}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DATOS WHERE CBTE_ID = ?"_qs, {note}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {note}), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_EST_HIST WHERE CBTE_ID = ? AND CBTE_EST_ID = 14"_qs, {m_electronic}), 1);
    // Two audit rows in all over the note and the voucher it reverts.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_AUDIT WHERE CBTE_ID IN (?, ?)"_qs, {note, m_electronic}), 2);

    // Reverted, the voucher neither reverts again nor is annulled under its note.
    const int vouchers = count(u"SELECT COUNT(*) FROM CBTES"_qs);
    // Both modes are refused the second time, and the number of vouchers shows that no further
    // note was made.
    EXPECT_THROW(reverse(m_electronic, 72), Exception);
    EXPECT_THROW(reverse(m_electronic, 145, u"S"_qs), Exception);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES"_qs), vouchers);
    // Annulment gives the blocked reply here and throws nothing, because the credit note now pays
    // the voucher.
    EXPECT_TRUE(mdn(1, {m_electronic})[0].toBool());
}

TEST_P(ReverseCbteElecTest, ACreditInvoiceIsAnnulledOrRejectedByTheAnnulmentCode)
{
    for (const auto& [code, expected] : QList<QPair<QString, int>>{{u"N"_qs, 15}, {u"S"_qs, 18}}) {
        // The first round leaves the invoice reverted and paid, so each round puts back state 1
        // and the full balance of the voucher and its lines.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 1, SALDO = IMPORTE WHERE CBTE_ID = ?"_qs, {m_electronic});
        db().exec(u"UPDATE CBTE_DET SET SALDO = IMPORTE WHERE CBTE_ID = ?"_qs, {m_electronic});
        const qint64 note = reverse(m_electronic, 145, code, u"Rechazada por el comprador"_qs).toInt64();
        ASSERT_GT(note, 0) << code.toStdString();
        // The code alone decides the outcome: N leads to state 15 and S to state 18.
        EXPECT_EQ(state(m_electronic), expected) << code.toStdString();
        // The text given with the reversal is kept on the new credit note.
        EXPECT_EQ(db().scalar(u"SELECT NOTA FROM CBTES WHERE CBTE_ID = ?"_qs, {note}).toString(),
                  u"Rechazada por el comprador"_qs);
    }
}

TEST_P(ReverseCbteElecTest, WhatCannotBeRevertedIsRefusedAndWritesNothing)
{
    const qint64 accepted = m_electronic;
    // Each case has a step that prepares the database, then the voucher, mode and code to send.
    // The first uses the fixture's invoice, which voucher() stored without a CAE.
    const QList<std::tuple<const char*, std::function<void()>, qint64, int, QString>> cases{
        {"no CAE", [] {}, m_invoice, 72, QString()},
        {"unknown mode", [] {}, m_electronic, 5, QString()},
        {"bad annulment code", [] {}, m_electronic, 145, u"X"_qs},
        {"accepted credit invoice",
         [&] { db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 19 WHERE CBTE_ID = ?"_qs, {accepted}); }, m_electronic, 145,
         u"N"_qs},
        {"annulled", [&] { db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {accepted}); },
         m_electronic, 72, QString()},
    };
    const int vouchers = count(u"SELECT COUNT(*) FROM CBTES"_qs);
    for (const auto& [name, prepare, voucher, mode, code] : cases) {
        // The changes add up from case to case. The cases that change no state come first, so a
        // wrong mode or code is tried on an invoice still in state 1; state 19 and then 0 follow.
        prepare();
        EXPECT_THROW(reverse(voucher, mode, code), Exception) << name;
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES"_qs), vouchers) << name;
    }
}

// Invoices, debit notes and fiscal receipts revert; a receipt that pays
// and a non-fiscal voucher are refused in the words the client uses.
TEST_P(ReverseCbteElecTest, TheKindsThatRevertAreThoseTheRefusalNames)
{
    // One invoice is given each type in turn, so nothing but the type can explain why one case
    // reverts and another does not.
    const struct
    {
        int type;
        bool reverts;
    } cases[] = {{1, true}, {2, true}, {27, true}, {4, false}, {14, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The state and balances are restored together with the new type, since a case that
        // reverts leaves the invoice in state 14.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 1, SALDO = IMPORTE, CBTETIPO_ID = ? WHERE CBTE_ID = ?"_qs,
                  {c.type, m_electronic});
        db().exec(u"UPDATE CBTE_DET SET SALDO = IMPORTE WHERE CBTE_ID = ?"_qs, {m_electronic});
        if (c.reverts) {
            EXPECT_GT(reverse(m_electronic, 72).toInt64(), 0);
            EXPECT_EQ(state(m_electronic), 14);
            continue;
        }
        // The text of the refusal is compared too, so the exception is caught by hand; ADD_FAILURE
        // reports the case in which nothing was thrown.
        try {
            reverse(m_electronic, 72);
            ADD_FAILURE() << "reverted";
        } catch (const Exception& refused) {
            EXPECT_EQ(refused.message().toStdString(),
                      "Por el momento, esta opción solo permite revertir facturas de crédito electrónicas, notas de "
                      "débito, recibos y facturas fiscales.");
        }
        EXPECT_EQ(state(m_electronic), 1);
    }
}

// A refusal by the authority is an ordinary outcome: the call returns 0 and throws nothing, and
// the invoice stays as it was, owing its 2400.
TEST_P(ReverseCbteElecTest, ANoteTheAuthorityRefusesLeavesOnlyALogRow)
{
    SimulatedTaxAuthority::SetRefusedPointsOfSale({8});
    const int vouchers = count(u"SELECT COUNT(*) FROM CBTES"_qs);
    EXPECT_EQ(reverse(m_electronic, 72).toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES"_qs), vouchers);
    EXPECT_EQ(state(m_electronic), 1);
    EXPECT_EQ(balance(m_electronic), 2400);
    // The log row is found by the invoice's id, and its message has to contain the 8 of the
    // refused point of sale.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRCLOGS WHERE BZO_ID = 15 AND ID = ? AND LOG_MSG LIKE '%8%'"_qs,
                    {m_electronic}),
              1);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReverseCbteElecTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDNTests

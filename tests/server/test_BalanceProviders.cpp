/*
 * Asks the balance providers what a client or a provider owes and checks the rows against the demo
 * data. SetUp finds the demo client, the three instalments of its loan and its invoice, and the
 * tests compare rows with those ids. Most questions go from an Ask through balances() and
 * records() to a fresh engine, and fieldOf() or ColumnTexts() reads the decoded packet as text.
 * Tests change states, balances, accounts and process lists with direct SQL, then ask again, so
 * the order of statements inside a test matters.
 */
#include "server/vouchers/BalanceProviders.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"

namespace BalanceProvidersTests {

using namespace AppServerTestSupport;

// The year is fixed at 2024, where the demo's due dates fall: day(3, 10) is the date the packets
// show as 10/03/2024.
TDateTime day(int month, int dayOfMonth) { return TDateTime::encodeDate(2024, month, dayOfMonth); }

// The demo's owed vouchers: a loan's three instalments (the first two with a
// second due date ten days on that costs 50 more) and an invoice due 03-01.
class BalanceProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        // Ids are kept as text because ColumnTexts returns text, so they can be compared and
        // searched without conversion.
        const auto id = [&](const QString& sql) { return db().scalar(sql).toString(); };
        // The first instalment is found as the lowest id of definition 34; the other two are
        // picked by their number.
        m_first = id(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34"_qs);
        m_second = id(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34 AND CBTE_NRO = 2"_qs);
        m_third = id(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34 AND CBTE_NRO = 3"_qs);
        m_invoice = id(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 1 AND CBTE_NRO = 10"_qs);
    }

    // Runs one provider request and decodes its packet. The params are name and value pairs, while
    // conditions and orders travel apart from them in the envelope. The module can be changed
    // because not every provider asked for here lives in rdmMDC.
    DataPacket records(const QString& provider, const VariantArray& params, const Variant& conditions = Variant(),
                       const Variant& orders = Variant(), const QString& module = u"rdmMDC"_qs)
    {
        ProviderEngine engine(db());
        const ProviderCatalog& providers = m_modules->find(module).providers();
        return decodePacket(engine
                                .getRecords(providers.find(provider), -1, Variant(params),
                                            RequestEnvelope(Variant(), conditions, orders))
                                .packet);
    }

    // The cases below fill this struct by position, so the order of the fields matters: in {day(3,
    // 11), 0, a date, 0} the last 0 is calcRgoVto. Fields left out keep their defaults.
    struct Ask
    {
        TDateTime fecha = day(3, 10);
        // The tests use 1 to limit vouchers by issue date and 2 to limit them by due date, in both
        // cases up to periodo.
        int fecField = 0;
        TDateTime periodo = TDateTime::encodeDate(2050, 1, 1);
        int calcRgoVto = 1;
        int ctaId = 0;
        // The tests ask with 1 for a client's vouchers and with 2 for a provider's. The value also
        // decides which process stands in when none is given.
        int bzoId = 1;
        int id = 0; // the demo client when 0
        int process = 0; // the receipt's or the provider payment order's when 0
    };
    // As the balance engine asks, in its order.
    DataPacket balances(const Ask& ask)
    {
        const auto param = [](const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); };
        // An id or a process of 0 is replaced here: the id by the demo client, the process by 3
        // when bzoId is 1 and by 52 otherwise. The rows are ordered by parent voucher and then by
        // number, which keeps a loan's instalments together and in sequence.
        return records(u"prCbteSaldos"_qs,
                       {param(u"BZO_ID"_qs, ask.bzoId), param(u"ID"_qs, ask.id ? ask.id : m_client),
                        param(u"PRC_ID"_qs, ask.process ? ask.process : ask.bzoId == 1 ? 3 : 52),
                        param(u"FECHA"_qs, ask.fecha), param(u"FEC_FIELD"_qs, ask.fecField),
                        param(u"PERIODO"_qs, ask.periodo), param(u"SIGNO"_qs, u"+"_qs),
                        param(u"CALC_RGO_VTO"_qs, ask.calcRgoVto), param(u"CTA_ID"_qs, ask.ctaId),
                        param(u"CONV_ID"_qs, 0), param(u"QTN_FILTER_ID"_qs, Variant::null())},
                       Variant(),
                       Variant::arrayOf({OrderItem(u"CBTES_SALDOS.CBTE_PARENT_ID, CBTES_SALDOS.CBTE_NRO"_qs)}));
    }
    // The order matters twice: it is the order in which the provider returns the rows, and the
    // cases pick their voucher by its index here, 0 to 2 for the instalments and 3 for the
    // invoice.
    QStringList owed() const { return {m_first, m_second, m_third, m_invoice}; }
    // A field of the row of one voucher.
    static QString fieldOf(const DataPacket& rows, const QString& cbteId, const QString& field)
    {
        // A voucher missing from the packet gives a marker text, which keeps it apart from a row
        // whose field is empty.
        const int row = ColumnTexts(rows, u"CBTE_ID"_qs).indexOf(cbteId);
        return row < 0 ? u"(sin fila)"_qs : ColumnTexts(rows, field).at(row);
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_client = 0;
    QString m_first, m_second, m_third, m_invoice;
};

// Checks the row order and the terms each row carries. The instalments take theirs from the loan,
// while the invoice shows other values in the same columns.
TEST_P(BalanceProvidersTest, OwedVouchersOfTheEntityComeInTheEnginesOrder)
{
    const DataPacket rows = balances({});
    // The invoice is its own principal; the loan was issued first.
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList({m_first, m_second, m_third, m_invoice}));
    // The instalments show definition 33, that of the loan they hang from, and the invoice shows
    // its own definition, 1.
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_PARENT_DEF_ID"_qs), QStringList({u"33"_qs, u"33"_qs, u"33"_qs, u"1"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"APLIC_DTOS_LINEA"_qs), QStringList({u"S"_qs, u"S"_qs, u"S"_qs, u"N"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"CUOTA_DTO"_qs), QStringList({u"2"_qs, u"2"_qs, u"2"_qs, u"0"_qs}));
    EXPECT_EQ(fieldOf(rows, m_first, u"APLICA_COMPENSATORIO"_qs), u"S"_qs);
    EXPECT_EQ(fieldOf(rows, m_first, u"TASA_INT_ID"_qs), u"2"_qs);
    EXPECT_EQ(fieldOf(rows, m_first, u"TASA_INT_VAR"_qs), u"N"_qs);
    EXPECT_EQ(fieldOf(rows, m_first, u"PORC_INTERES"_qs).toDouble(), 36.0);
    EXPECT_EQ(fieldOf(rows, m_first, u"PUNIT_TASA_ID"_qs), u"1"_qs);
    EXPECT_EQ(fieldOf(rows, m_first, u"PUNIT_TASA_PORC"_qs).toDouble(), 12.0);
    EXPECT_EQ(fieldOf(rows, m_invoice, u"TASA_INT_VAR"_qs), u"S"_qs);
    EXPECT_EQ(fieldOf(rows, m_first, u"SALDO_FINAL"_qs).toDouble(), 1000.0);
}

// The due date in force, the first day of arrears and the surcharge of
// paying after the first due date, by query date.
TEST_P(BalanceProvidersTest, TheDueDateInForceAndItsSurchargeFollowTheQueryDate)
{
    // Each case names a query date, one voucher and the three values expected of its row. On 11
    // March the first instalment's due date of 10 March has passed, so 20 March is in force,
    // arrears start on 21 March and the surcharge is 50.
    struct Case
    {
        const char* what;
        Ask ask;
        // Used as an index into owed().
        int voucher; // 0..2 the instalments, 3 the invoice
        const char16_t* dueDate;
        const char16_t* arrears;
        double surcharge;
    } cases[] = {
        {"on the first due date", {day(3, 10)}, 0, u"10/03/2024", u"11/03/2024", 0},
        {"past it", {day(3, 11)}, 0, u"20/03/2024", u"21/03/2024", 50},
        {"past both", {day(4, 1)}, 0, u"20/03/2024", u"21/03/2024", 50},
        {"without surcharges", {day(3, 11), 0, TDateTime::encodeDate(2050, 1, 1), 0}, 0,
         u"20/03/2024", u"21/03/2024", 0},
        {"before its due date", {day(3, 11)}, 1, u"10/04/2024", u"11/04/2024", 0},
        {"with no second due date", {day(6, 1)}, 2, u"10/05/2024", u"11/05/2024", 0},
        {"the invoice, past due", {day(3, 2)}, 3, u"01/03/2024", u"02/03/2024", 0},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure message, since the checks are the same lines for each
        // case.
        SCOPED_TRACE(c.what);
        const DataPacket rows = balances(c.ask);
        const QString voucher = owed().at(c.voucher);
        EXPECT_EQ(fieldOf(rows, voucher, u"CBTE_VENC_FECHA"_qs), QString::fromUtf16(c.dueDate));
        // In each case the arrears start on the day after the due date in force, even when the
        // query date comes before it.
        EXPECT_EQ(fieldOf(rows, voucher, u"FEC_INI_MORA"_qs), QString::fromUtf16(c.arrears));
        EXPECT_EQ(fieldOf(rows, voucher, u"IMP_RGO_VTO"_qs).toDouble(), c.surcharge);
    }
}

// Half of the first instalment paid before it fell due still owes the
// second due date's 50 on top; once a live receipt paid that surcharge it is
// not asked again, unless that receipt is annulled.
TEST_P(BalanceProvidersTest, TheSecondDueDatesSurchargeIsAskedOnceWhateverWasPaidOfTheBalance)
{
    // Halving the balance from 1000 to 500 must not halve the surcharge: 50 is still expected, not
    // 25.
    db().exec(u"UPDATE CBTES SET SALDO = 500 WHERE CBTE_ID = ?"_qs, {m_first});
    EXPECT_EQ(fieldOf(balances({day(3, 11)}), m_first, u"IMP_RGO_VTO"_qs).toDouble(), 50.0);

    // Inserts a receipt in state 1 straight into the table. MIN(USR_ID) makes the SELECT yield a
    // single row, and the new id comes back for the statements that follow.
    const QVariant receipt = db().insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
        "SELECT 4, 1, ?, '2024-03-12', 250, 0, MIN(USR_ID) FROM USUARIOS"_qs,
        {m_client}, u"CBTE_ID"_qs);
    // This row is what marks the surcharge as paid: it ties the instalment to the receipt under
    // class 10, for the full 50.
    db().exec(u"INSERT INTO IMPUT_DTO_RGO (CBTE_ID, CBTE_APLIC_ID, ART_DTO_RGO_ID, ART_CLASIF_ID, MONTO_DTO_RGO) "
              "VALUES (?, ?, 2, 10, 50)"_qs,
              {m_first, receipt});
    // On 21 March both due dates have passed, so without the receipt the surcharge would be 50, as
    // it is again once the receipt goes to state 0.
    EXPECT_EQ(fieldOf(balances({day(3, 21)}), m_first, u"IMP_RGO_VTO"_qs).toDouble(), 0.0);
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {receipt});
    EXPECT_EQ(fieldOf(balances({day(3, 21)}), m_first, u"IMP_RGO_VTO"_qs).toDouble(), 50.0);
}

// A receipt of 03-25 paid half of the first instalment and charged its
// punitive interest up to that day: what remains runs from 03-26, not from
// the day after the due date in force again (at 12 % a year, 500 x 0.12 /
// 365 x 11 days to 04-05 = 1.81, not the 15 days from 03-21). A receipt that
// charged only the due date's surcharge, or one annulled, moves nothing.
TEST_P(BalanceProvidersTest, ArrearsAfterAPartPaymentRunFromTheDayInterestWasLastCharged)
{
    db().exec(u"UPDATE CBTES SET SALDO = 500 WHERE CBTE_ID = ?"_qs, {m_first});
    // Records a receipt that charged 20 on the first instalment under the given class. The tests
    // pass 10 for the due date's surcharge and 5 for punitive interest, so the class and the date
    // are what differ between receipts.
    const auto receipt = [&](const QString& date, int chargedClass) {
        const QVariant id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
            "SELECT 4, 1, ?, ?, 520, 0, MIN(USR_ID) FROM USUARIOS"_qs,
            {m_client, date}, u"CBTE_ID"_qs);
        db().exec(u"INSERT INTO IMPUT_DTO_RGO (CBTE_ID, CBTE_APLIC_ID, ART_DTO_RGO_ID, ART_CLASIF_ID, MONTO_DTO_RGO) "
                  "VALUES (?, ?, 2, ?, 20)"_qs,
                  {m_first, id, chargedClass});
        return id;
    };
    // Asks again on each call with the same query date, 5 April, so a changed answer can come only
    // from the receipts.
    const auto arrears = [&] { return fieldOf(balances({day(4, 5)}), m_first, u"FEC_INI_MORA"_qs); };
    EXPECT_EQ(arrears(), u"21/03/2024"_qs);
    // Dated after 21 March on purpose: if class 10 counted as interest, the arrears would move to
    // 23 March.
    receipt(u"2024-03-22"_qs, 10);
    EXPECT_EQ(arrears(), u"21/03/2024"_qs) << "the due date's surcharge is no interest";
    const QVariant charged = receipt(u"2024-03-25"_qs, 5);
    // Interest was charged up to 25 March, so the arrears resume on the following day.
    EXPECT_EQ(arrears(), u"26/03/2024"_qs);
    EXPECT_EQ(fieldOf(balances({day(4, 5)}), m_second, u"FEC_INI_MORA"_qs), u"11/04/2024"_qs) << "another instalment";
    // With this receipt annulled, the one of 22 March is still live but charged no interest, so
    // the start falls back to 21 March.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {charged});
    EXPECT_EQ(arrears(), u"21/03/2024"_qs);
}

// Takes vouchers out one by one through their state and balance, restores them, and then narrows
// the list by date, account and the definitions the process lists.
TEST_P(BalanceProvidersTest, OnlyOwedLiveVouchersOfTheAskedAccountPeriodAndDefinitionsCome)
{
    // State 0 removes the second instalment and a zero balance removes the third, each for its own
    // reason, so both filters are tested by one query.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {m_second});
    db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = ?"_qs, {m_third});
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), QStringList({m_first, m_invoice}));
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 9 WHERE CBTE_ID = ?"_qs, {m_first});
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), QStringList({m_invoice}));
    // Puts the three instalments back as they were, because the cases below expect them all to be
    // owed again.
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 1, SALDO = 1000 WHERE CBTEDEF_ID = 34"_qs);

    struct Case
    {
        const char* what;
        Ask ask;
        QList<int> expected;
    };
    // With 31 March as the limit for due dates, the first instalment (10 March) and the invoice (1
    // March) come, while those due on 10 April and 10 May stay out. With 10 February as the limit
    // for issue dates, the instalments come and the invoice does not.
    const Case cases[] = {
        {"issued by 02-10", {day(3, 10), 1, day(2, 10)},
         {0, 1, 2}},
        {"due by 03-31", {day(3, 10), 2, day(3, 31)},
         {0, 3}},
        {"another account", {day(3, 10), 0, day(3, 31), 1, 999999}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList expected;
        for (const int voucher : c.expected)
            expected.append(owed().at(voucher));
        EXPECT_EQ(ColumnTexts(balances(c.ask), u"CBTE_ID"_qs), expected);
    }

    // A process that lists the definitions it imputes keeps to them.
    db().exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (3, 14, 1)"_qs);
    // Process 3 is the default for a client, and its list now holds definition 1 alone, so the
    // instalments of definition 34 drop out.
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), QStringList({m_invoice}));
}

// A process that lists account types owes only what sits on accounts of
// those types: the receipt leaves out what the mutual owes the member on his
// fixed-term account, which the fixed-term payment lists.
TEST_P(BalanceProvidersTest, AProcessOwesOnlyWhatSitsOnItsAccountTypes)
{
    // Opens an account of the given type for the demo client. The type is part of the account
    // number, so the accounts made here get different numbers.
    const auto account = [&](int type) {
        return db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, "
                                    "NRO_CTA) VALUES (1, ?, ?, 'Cuenta', 1, '2020-01-01', ?)"_qs,
                                    {m_client, type, u"T%1"_qs.arg(type)}, u"CTA_ID"_qs)
            .toInt();
    };
    const int fixedTerm = account(303);
    // Only the first instalment is moved to the new account of type 301; the other two keep what
    // they had and are still expected from process 3.
    db().exec(u"UPDATE CBTES SET CTA_ID = ? WHERE CBTE_ID = ?"_qs, {account(301), m_first});
    db().exec(u"UPDATE CBTES SET CTA_ID = ? WHERE CBTE_ID = ?"_qs, {fixedTerm, m_invoice});
    // Clears the lists of both processes first, so that the rows inserted next are the whole of
    // what they allow.
    db().exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID IN (3, 24) AND LIST_KIND IN (11, 14)"_qs);
    db().exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (3, 11, 301), (3, 11, 302), "
              "(24, 11, 303)"_qs);
    const QStringList instalments{m_first, m_second, m_third};
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), instalments);
    // The same invoice that process 3 leaves out is asked for through process 24, which lists type
    // 303, and through the account it sits on.
    Ask payment;
    payment.ctaId = fixedTerm;
    payment.process = 24;
    EXPECT_EQ(ColumnTexts(balances(payment), u"CBTE_ID"_qs), QStringList{m_invoice});
    // A root type allows every type under it.
    db().exec(u"UPDATE PRC_CONFIG_IDS SET ITEM_ID = 3 WHERE PRC_ID = 3 AND ITEM_ID = 301"_qs);
    // Type 3 is now the one entry left for process 3. The invoice on type 303 comes back, so the
    // match reaches the types below it and not just type 3 itself.
    db().exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID = 3 AND ITEM_ID = 302"_qs);
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), owed());
}

// A saved aid's balance is what its instalments still owe: the member owes
// each instalment once, never the aid beside them. An aid saved without
// instalments is owed itself.
TEST_P(BalanceProvidersTest, AnAidIsOwedThroughItsInstalmentsAndOnlyAloneWithoutThem)
{
    const QString aid = db().scalar(u"SELECT CBTE_REL_ID FROM CBTE_CBTE WHERE CBTE_ID = ?"_qs, {m_first}).toString();
    // Gives the aid a balance of its own, so that it would be listed if a balance were enough. Its
    // instalments are what must keep it out.
    db().exec(u"UPDATE CBTES SET SALDO = IMPORTE WHERE CBTE_ID = ?"_qs, {aid});
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), owed());

    // This aid has the same definition as the loan but no row in CBTE_CBTE, so nothing else stands
    // for the 400 it owes.
    const QString alone = db()
                              .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, "
                                               "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT 33, 1, ?, "
                                               "'2024-02-25', '2024-03-25', 3, 2, 'X', 400, 400, MIN(USR_ID) FROM USUARIOS"_qs,
                                               {m_client}, u"CBTE_ID"_qs)
                              .toString();
    // The << here appends to the list that owed() returns and is not a failure message. The new
    // aid is expected last, after the invoice.
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), owed() << alone);
}

// Nothing waiting for approval, or rejected, is owed. A loan's instalments
// keep the state the loan was issued in: the loan's state judges them.
TEST_P(BalanceProvidersTest, NothingOfAVoucherOrALoanAwaitingApprovalIsOwed)
{
    const QString loan = db().scalar(u"SELECT CBTE_REL_ID FROM CBTE_CBTE WHERE CBTE_ID = ?"_qs, {m_first}).toString();
    const QStringList instalments{m_first, m_second, m_third};
    // Each case sets the states of the loan, its instalments and the invoice. In the last one the
    // instalments stay at 7 while the loan is at 8, and they are owed, which shows that the loan's
    // state decides.
    const struct
    {
        const char* what;
        int loanState;
        int instalmentState;
        int invoiceState;
        QStringList owed;
    } cases[] = {
        {"an invoice waiting for approval", 1, 1, 7, instalments},
        {"a rejected invoice", 1, 1, 9, instalments},
        {"a loan waiting for approval", 7, 7, 1, {m_invoice}},
        {"a rejected loan", 9, 7, 1, {m_invoice}},
        {"an approved loan, its instalments as issued", 8, 7, 1, owed()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All five vouchers are set on each pass, so no case depends on the states the one before
        // it left.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.loanState, loan});
        for (const QString& instalment : instalments)
            db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.instalmentState, instalment});
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {c.invoiceState, m_invoice});
        EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), c.owed);
    }
}

// A credit note and a receipt left with a balance are the client's credit:
// they are listed among the favour vouchers, never among what it owes.
TEST_P(BalanceProvidersTest, CreditsAreListedOnlyInTheClientsFavourAndDebitsOnlyAsOwed)
{
    // One credit of definition 3 and one of definition 4, each with 150 left. Their ids are kept
    // in the order of insertion.
    QStringList credits;
    for (const int definition : {3, 4})
        credits.append(db()
                           .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, "
                                            "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT ?, 1, ?, "
                                            "'2024-02-20', '2024-02-20', 3, 700, 'X', 150, 150, MIN(USR_ID) FROM USUARIOS"_qs,
                                            {definition, m_client}, u"CBTE_ID"_qs)
                           .toString());
    // Both new vouchers are in state 1 and have a balance, so it is their definition that keeps
    // them out of what is owed.
    EXPECT_EQ(ColumnTexts(balances({}), u"CBTE_ID"_qs), owed());

    const auto param = [](const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); };
    // The favour provider gets the client as a condition and not as a parameter, and the sign as
    // -1 where the balances send a plus. Ordering by id makes the rows come in the order of
    // insertion.
    const QStringList favour = ColumnTexts(
        records(u"prCbteSaldosImput"_qs,
                {param(u"BZO_ID"_qs, 1), param(u"PRC_ID"_qs, 3), param(u"PRCSEC_ID"_qs, 0), param(u"SIGNO"_qs, -1)},
                Variant::arrayOf({Condition(u"VW_CBTES.ID"_qs, m_client, 1)}),
                Variant::arrayOf({OrderItem(u"VW_CBTES.CBTE_ID"_qs)})),
        u"CBTE_ID"_qs);
    EXPECT_EQ(favour, credits);
}

// Each balance carries its lines with what they owe and the largest discount
// its credit line allows on each (no limit without a line).
TEST_P(BalanceProvidersTest, EachBalanceCarriesItsOwedLinesWithTheirLargestDiscount)
{
    // Only this line is settled, not the instalment, so the second instalment must still come with
    // its other line alone.
    db().exec(u"UPDATE CBTE_DET SET SALDO = 0 WHERE CBTE_ID = ? AND COD_ART = 'TASASERV'"_qs, {m_second});
    const DataPacket rows = balances({});
    // Level 0 holds the balances and level 1 their lines, so the test stops here if the packet has
    // no second level to read.
    ASSERT_GE(rows.levels.size(), 2);
    QStringList lines;
    // The four lists run in parallel, one entry for each line. From here on the local name
    // balances hides the method.
    const QStringList owners = ColumnTexts(rows, u"CBTE_ID"_qs, 1);
    const QStringList codes = ColumnTexts(rows, u"COD_ART"_qs, 1);
    const QStringList balances = ColumnTexts(rows, u"SALDO"_qs, 1);
    const QStringList limits = ColumnTexts(rows, u"PORC_MAX_DTO"_qs, 1);
    // Turns each line into a text such as "1 CAPPERS 900 0": owner, article, balance and largest
    // discount. The owner's id becomes 1, 2, 3 or F so that the expected texts do not depend on
    // generated ids.
    for (int i = 0; i < owners.size(); ++i)
        lines.append(u"%1 %2 %3 %4"_qs.arg(owners[i] == m_first    ? u"1"_qs
                                           : owners[i] == m_second ? u"2"_qs
                                           : owners[i] == m_third  ? u"3"_qs
                                                                   : u"F"_qs,
                                           codes[i])
                         .arg(balances[i].toDouble())
                         .arg(limits[i].toDouble()));
    // Sorting leaves the order of the lines out of the check.
    lines.sort();
    // The first instalment's lines, 900 and 100, add up to its balance of 1000. The second has no
    // TASASERV line, since that one was set to 0.
    EXPECT_EQ(lines, QStringList({u"1 CAPPERS 900 0"_qs, u"1 TASASERV 100 100"_qs, u"2 CAPPERS 900 0"_qs,
                                  u"3 CAPPERS 900 0"_qs, u"3 TASASERV 100 100"_qs, u"F CAPITAL 200 100"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"TIENE_IMPTOS"_qs, 1).constFirst(), u"N"_qs);
}

// Checks the concepts a process may charge, and then the articles of a credit line in the order
// the line gives them.
TEST_P(BalanceProvidersTest, TheProcessConceptsAndTheLineArticlesInTheirOrder)
{
    const DataPacket concepts =
        records(u"prArtCptos"_qs, {Variant::arrayOf({u"PRC_ID"_qs, 3}), Variant::arrayOf({u"PRCSEC_ID"_qs, 0})});
    QStringList classes = ColumnTexts(concepts, u"ART_CLASIF_ID"_qs);
    // The ids are sorted as text, which is why 10 comes before 4.
    classes.sort();
    EXPECT_EQ(classes, QStringList({u"10"_qs, u"4"_qs, u"5"_qs}));
    // Process 39 has no concepts, and an empty packet is expected rather than an error.
    EXPECT_TRUE(ColumnTexts(records(u"prArtCptos"_qs, {Variant::arrayOf({u"PRC_ID"_qs, 39})}), u"ART_ID"_qs).isEmpty());

    const DataPacket articles =
        records(u"prArtLinea"_qs, {}, Variant::arrayOf({Condition(u"LINEA_ART.LN_CRED_ID"_qs, 1, 1)}),
                Variant::arrayOf({OrderItem(u"NRO_ORDEN"_qs)}));
    // Keeps the two known articles and skips the others, so the check covers their relative order
    // and their limits but not the rest of the line.
    QStringList ordered;
    const QStringList codes = ColumnTexts(articles, u"COD_ART"_qs);
    const QStringList limits = ColumnTexts(articles, u"PORC_MAX_DTO"_qs);
    for (int i = 0; i < codes.size(); ++i)
        if (codes[i] == u"CAPPERS" || codes[i] == u"TASASERV")
            ordered.append(codes[i] + u' ' + QString::number(limits[i].toDouble()));
    EXPECT_EQ(ordered, QStringList({u"CAPPERS 0"_qs, u"TASASERV 100"_qs}));
}

// The payments of a loan's instalments; an annulled receipt's are gone.
TEST_P(BalanceProvidersTest, TheLivePaymentsOfALoansInstalments)
{
    const QString loan = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 33"_qs).toString();
    // The two receipts differ only in number and state, so the state alone explains why one of
    // them is missing from the result.
    const auto receipt = [&](int number, int state) {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
                             "CBTE_LETRA, IMPORTE, SALDO, USR_ID) VALUES (4, ?, ?, '2024-03-12', 3, ?, 'X', 300, 0, "
                             "(SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
                             {state, m_client, number}, u"CBTE_ID"_qs)
            .toString();
    };
    const QString paid = receipt(500, 1);
    const QString annulled = receipt(501, 0);
    // Each receipt imputes 300 to the first instalment: CBTE_CANCEL_ID is the voucher being paid,
    // and the receipt's own id goes into the other two columns.
    for (const QString& payer : {paid, annulled})
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, SALDO, IMP_RGO, IMP_DTO, "
                  "MONTO_IMPUT, BZO_ID, ID, FEC_EMISION) VALUES (?, ?, ?, 1000, 50, 0, 300, 1, ?, '2024-03-12')"_qs,
                  {payer, m_first, payer, m_client});
    // The request names the loan although the payments point at an instalment, so the provider has
    // to reach them through the loan.
    const DataPacket rows = records(u"prCbteImputCuotas"_qs, {Variant::arrayOf({u"CBTE_ID"_qs, loan.toInt()})},
                                    Variant(), Variant(), u"rdmMDO"_qs);
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ID"_qs), QStringList({paid}));
    // The due date shown is that of the instalment paid, its first one, not a date of the receipt.
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_CANCEL_FEC_VENC"_qs), QStringList({u"10/03/2024"_qs}));
    EXPECT_EQ(ColumnTexts(rows, u"MONTO_IMPUT"_qs).constFirst().toDouble(), 300.0);
    EXPECT_EQ(ColumnTexts(rows, u"CBTE_ESTADO"_qs), QStringList({u"Vigente"_qs}));
}

// The test framework also runs tests of the suite defined after this line, so those below are
// covered for each backend too.
INSTANTIATE_TEST_SUITE_P(Backends, BalanceProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

// A provider's owed invoice (the demo's 0003-00001234-A, 1000 plus 210 of
// VAT) half paid: named by the provider, with the bases a payment order
// withholds on in the proportion still owed.
TEST_P(BalanceProvidersTest, AProvidersOwedVoucherNamesTheProviderAndTheBasesOfWhatIsLeft)
{
    const int invoice = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_NRO = 1234 AND CBTE_PTOVTA = 3"_qs).toInt();
    ASSERT_GT(invoice, 0);
    // The invoice totals 1210, so a balance of 605 leaves exactly half of it owed.
    db().exec(u"UPDATE CBTES SET SALDO = '605.00' WHERE CBTE_ID = ?"_qs, {invoice});
    const int provider = db().scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {invoice}).toInt();
    // With bzoId at 2 and no process given, balances() asks for process 52.
    Ask ask;
    ask.bzoId = 2;
    ask.id = provider;
    const DataPacket rows = balances(ask);
    const QString key = QString::number(invoice);
    EXPECT_EQ(fieldOf(rows, key, u"RZ_SOC"_qs),
              db().scalar(u"SELECT p.RZ_SOC FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
                          "WHERE v.PROV_ID = ?"_qs,
                          {provider})
                  .toString());
    // Half of the net 1000 is 500, and half of the 210 of VAT is 105.
    EXPECT_EQ(fieldOf(rows, key, u"BI_NETO"_qs).toDouble(), 500.0);
    EXPECT_EQ(fieldOf(rows, key, u"BI_NETO_IMP_INT"_qs).toDouble(), 500.0);
    EXPECT_EQ(fieldOf(rows, key, u"BI_IVA"_qs).toDouble(), 105.0);
    EXPECT_EQ(fieldOf(rows, key, u"REGISTRO_FISCAL"_qs), u"S"_qs);
    // A client's row keeps naming the client.
    EXPECT_FALSE(fieldOf(balances({}), m_invoice, u"RZ_SOC"_qs).isEmpty());
}

// The demo agreement's provider vouchers each stand for a member's
// instalment: the list names the member and the agreement's provider, and
// tells when and how the member last paid it (an annulled, rejected or
// pending payment does not count) and what the member still owes; a
// voucher with no instalment behind it tells none of it.
TEST_P(BalanceProvidersTest, AnAgreementsProviderVoucherTellsOfTheMembersInstalment)
{
    const QString voucher = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 116 "
                                        "AND CONV_PROV_ID IS NOT NULL"_qs)
                                .toString();
    ASSERT_FALSE(voucher.isEmpty());
    // The link of class 2 leads from the provider's voucher to the member's instalment, and the
    // instalment in turn gives the member.
    const QVariant instalment =
        db().scalar(u"SELECT CBTE_REL_ID FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = 2"_qs, {voucher});
    const QVariant member = db().scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {instalment});
    // Records a payment of 100 on the instalment with a given date and state, as a receipt plus
    // its imputation.
    const auto pay = [&](const char* date, int state) {
        const QVariant receipt = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, "
            "SALDO, USR_ID) VALUES (4, ?, ?, ?, 3, 8250, 'X', 100, 0, (SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
            {state, member, QString::fromLatin1(date)}, u"CBTE_ID"_qs);
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, SALDO, IMP_RGO, IMP_DTO, MONTO_IMPUT, "
                  "BZO_ID, ID, FEC_EMISION) VALUES (?, ?, ?, 100, 0, 0, 100, 1, ?, ?)"_qs,
                  {receipt, instalment, receipt, member, QString::fromLatin1(date)});
    };
    // The payment that counts is the earliest. Those in states 0, 9 and 7 come later, so if one of
    // them were counted the last payment date would no longer be 20 July.
    pay("2024-07-20", 1);
    pay("2024-07-25", 0);
    pay("2024-07-26", 9);
    pay("2024-07-27", 7);
    Ask ask;
    ask.bzoId = 2;
    ask.id = db().scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {voucher}).toInt();
    // The query date lies after all four payments, so none of them is left out for being in the
    // future.
    ask.fecha = TDateTime::encodeDate(2024, 8, 1);
    const DataPacket rows = balances(ask);
    // The table and key names go in through arg because SQL cannot bind identifiers; the id is
    // bound as a value.
    const auto nameOf = [&](const QString& table, const QString& key, const QVariant& id) {
        return db().scalar(u"SELECT p.RZ_SOC FROM %1 e JOIN PERSONAS p ON p.PER_ID = e.PER_ID WHERE e.%2 = ?"_qs.arg(
                               table, key),
                           {id})
            .toString();
    };
    EXPECT_EQ(fieldOf(rows, voucher, u"ORG_RZ_SOC"_qs), nameOf(u"CLIENTES"_qs, u"CLI_ID"_qs, member));
    EXPECT_EQ(fieldOf(rows, voucher, u"CBTE_PARENT_CONV_PROV"_qs), nameOf(u"PROVEEDORES"_qs, u"PROV_ID"_qs, ask.id));
    EXPECT_EQ(fieldOf(rows, voucher, u"CUOTA_FEC_PAGO"_qs), u"20/07/2024"_qs);
    EXPECT_EQ(fieldOf(rows, voucher, u"CUOTA_SALDO"_qs).toDouble(),
              db().scalar(u"SELECT SALDO FROM CBTES WHERE CBTE_ID = ?"_qs, {instalment}).toDouble());
    // The way of payment is the description of definition 4, the one the receipts were inserted
    // with.
    EXPECT_EQ(fieldOf(rows, voucher, u"CUOTA_FORMA_PAGO"_qs),
              db().scalar(u"SELECT CBTE_DSCR FROM CBTE_DEF WHERE CBTEDEF_ID = 4"_qs).toString());
    EXPECT_EQ(fieldOf(rows, voucher, u"APLICA_COMPENSATORIO"_qs), u"S"_qs);

    const QString alone = db().scalar(u"SELECT CBTE_ID FROM CBTES WHERE CBTE_NRO = 1234 AND CBTE_PTOVTA = 3"_qs).toString();
    // The same Ask is used again with another provider, so the query date stays the same.
    ask.id = db().scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {alone}).toInt();
    const DataPacket own = balances(ask);
    // An empty text is expected, not the marker of a missing row, so the voucher itself must be
    // listed.
    for (const QString& field : {u"ORG_RZ_SOC"_qs, u"CBTE_PARENT_CONV_PROV"_qs, u"CUOTA_FEC_PAGO"_qs,
                                 u"CUOTA_SALDO"_qs, u"CUOTA_FORMA_PAGO"_qs})
        EXPECT_EQ(fieldOf(own, alone, field), QString()) << field.toStdString();
}

} // namespace BalanceProvidersTests

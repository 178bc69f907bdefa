/*
 * Runs the treasury reports against a server over a demo database and checks what they ask for,
 * what they show and what they leave behind. A test inserts its rows by SQL, calls run with a
 * report number and a bag of parameters, and then reads the recorded requests and the report
 * variables. Datasets are open only while the report is being shown, so their rows are read inside
 * onShow, and after run the tests expect them closed. Rows must be inserted before run, and
 * requests, shown and variables carry over from one run to the next within a test unless they are
 * cleared.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "MDRReportsFixture.h"
#include "common/Exceptions.h"
#include "common/Variables.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QDate>
#include <QSqlQuery>

#include <functional>

namespace MDRTreasuryReportsTest {

using namespace MDRTest;

// A member's account with a movement of 100 in before March 2026 and, in
// March, 50 in, an annulled 70 in and 30 out.
class MDRTreasuryReports : public MDRModulesServer
{
protected:
    // With these four movements the opening balance on 1 March is 100 and the closing one is 100 +
    // 50 - 30 = 120, since the annulled 70 does not count. The tests below start from these
    // figures and add their own movements, so changing an amount here changes their expected
    // balances.
    int account(int type)
    {
        exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA) "
             "VALUES (1, (SELECT MIN(CLI_ID) FROM CLIENTES), ?, 'Cuenta de prueba', 1, '2026-01-01', 'T-1')"_qs,
             {type});
        // The new account is found as the highest CTA_ID, so no other account may be inserted
        // between the INSERT and this line.
        const int id = scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
        move(id, 1, "2026-02-10", 100, 1);
        move(id, 1, "2026-03-05", 50, 1);
        move(id, 1, "2026-03-06", 70, 0);
        move(id, 2, "2026-03-07", 30, 1);
        return id;
    }
    // Direction 1 is money in and 2 is money out. State 1 is a normal movement, 0 an annulled one
    // and 4 one that waits to be credited. Without a credited date the movement is credited on its
    // own day.
    void move(int account, int direction, const char* day, int amount, int state, const char* credited = nullptr,
              int valueType = 1)
    {
        // The value goes in first because the movement refers to it as the highest VAL_ID. In the
        // other order the movement would point at an earlier value.
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, 1)"_qs, {valueType, amount});
        exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, IMPORTE) "
             "VALUES (?, (SELECT MAX(VAL_ID) FROM VALORES), ?, ?, ?, ?, ?)"_qs,
             {account, direction, state, QString::fromLatin1(day), QString::fromLatin1(credited ? credited : day),
              amount});
    }

    static inline const Variant March1{TDateTime::encodeDate(2026, 3, 1)};
    static inline const Variant March31{TDateTime::encodeDate(2026, 3, 31)};
};

// What each report asks of the server for a typical bag.
TEST_F(MDRTreasuryReports, EachReportSendsItsConditionsAndOrder)
{
    const int id = account(301);
    const Bag period{{u"CTA_ID"_qs, id}, {u"CTA_TIPO_ID"_qs, 301}, {u"FEC_INI"_qs, March1}, {u"FEC_FIN"_qs, March31}};
    const QString range = u"[%1,%2]"_qs.arg(March1.toString(), March31.toString());
    // A condition reads as field, operator code and value: 11 takes a range with two ends and 12 a
    // list. The second case for report 22 replaces account type 301 with 302, which moves the
    // range and the order from FEC_MOV to FEC_CD and adds the two conditions on states.
    const struct
    {
        int report;
        Bag extra;
        QString provider;
        QStringList conditions;
        QStringList orders;
    } cases[] = {
        {22, {}, u"prCtasMov"_qs, {u"FEC_MOV 11 "_qs + range}, {u"CTASMOV.FEC_MOV"_qs, u"VW_CBTES.CBTE_NRO"_qs}},
        {22,
         {{u"CTA_TIPO_ID"_qs, 302}},
         u"prCtasMov"_qs,
         {u"CTASMOV.FEC_CD 11 "_qs + range, u"CTASMOV.CTAMOV_EST_ID 2 4"_qs, u"VW_CBTES.CBTE_EST_ID 2 9"_qs},
         {u"CTASMOV.FEC_CD"_qs, u"VW_CBTES.CBTE_NRO"_qs}},
        {23, {}, u"prCtasMovRes"_qs, {}, {}},
        {25,
         {},
         u"prCtasMov"_qs,
         {u"FEC_MOV 11 "_qs + range, u"CTA_TIPO_ID 1 301"_qs},
         {u"CTASMOV.FEC_MOV"_qs, u"CTASMOV.CTA_MOV_ID"_qs}},
        {26,
         {{u"CTAS_ID"_qs, Variant::arrayOf({id})}},
         u"prCtasMov"_qs,
         {u"FEC_MOV 11 "_qs + range, u"CTASMOV.CTA_ID 12 [%1]"_qs.arg(id)},
         {u"CTASMOV.FEC_MOV, CTASMOV.CTA_MOV_ID"_qs}},
        {28,
         {{u"CBTEDEF_ID"_qs, 59}},
         u"prCtasCbtesByCtaTipo"_qs,
         {u"FEC_MOV 11 "_qs + range, u"CBTE_EST_ID 3 0"_qs, u"CBTEDEF_ID 1 59"_qs},
         {u"NRO_CTA, FEC_MOV, CTA_MOV_ID"_qs}},
        {86, {}, u"prCtasMovDep"_qs, {}, {u"FEC_MOV, CBTE_ID"_qs}},
        {102, {}, u"prCtasMovVal"_qs, {}, {u"FEC_IMPUT, CBTE_ID"_qs}},
        {107, {}, u"prEntreRiosServ"_qs, {}, {}},
        {81, {}, u"prCtaPrint"_qs, {}, {}},
        {27, {}, u"prCliCtas"_qs, {}, {u"COD_CLI"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Cleared for each case, because request looks a provider up among the recorded requests
        // and several reports share prCtasMov. A request left by the case before could otherwise
        // be taken for this one's.
        recorder->requests.clear();
        shown.clear();
        Bag bag = period;
        // The extra entries go after the common ones, so a name given twice, such as CTA_TIPO_ID,
        // takes the value of the case.
        bag.append(c.extra);
        try {
            run(c.report, bag);
        } catch (const Exception& error) {
            // An exception is noted as a failure and the loop goes on, so one broken report does
            // not hide the results of the others.
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        const auto* sent = request(c.provider);
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(describeConditions(sent->envelope[2]), c.conditions);
        EXPECT_EQ(orders(*sent), c.orders);
        EXPECT_EQ(shown, std::vector<int>{c.report});
        for (const char* name : {"tbCtasMov", "tbCtasMovRes", "tbCtasMovFull", "tbCtasMovValTipo", "tbCtasMovDep",
                                 "tbCtasMovDepCierre", "tbCtasMovDetFull", "tbCtasMovIng", "tbCtasMovNcr",
                                 "tbCtasMovVal", "tbEntreRiosServ", "tbCtaPrint", "tbSaldosbyCtasTipo",
                                 "tbCtasCbtesByCtaTipo"})
            EXPECT_FALSE(mdr->DataSetByName(QString::fromLatin1(name))->Active()) << name;
    }
    // 86 opens the deposits by movement date and by imputation date.
    recorder->requests.clear();
    run(86, period);
    QStringList fields;
    // Only the requests to this provider count, and they are kept in the order they were sent:
    // FEC_FIELD 1 first, then 2.
    for (const auto& sent : recorder->requests)
        if (sent.provider == u"prCtasMovDep"_qs)
            fields.append(param(sent.params, "FEC_FIELD"));
    EXPECT_EQ(fields, (QStringList{u"1"_qs, u"2"_qs}));
}

// Opening 100 the day before, out 10 on the 4th (entered last), in 50, out
// 30: 90, 140, then 110, in the order of their days; the annulled row holds 0
// and moves nothing.
TEST_F(MDRTreasuryReports, TheRunningBalanceStartsFromTheDayBefore)
{
    const int id = account(301);
    move(id, 2, "2026-03-04", 10, 1);
    QList<Currency> balances;
    // The rows are read here because the datasets are closed again by the time run returns.
    onShow = [&] {
        TFBClientDataSet& movements = *mdr->DataSetByName(u"tbCtasMov"_qs);
        for (movements.First(); !movements.Eof(); movements.Next())
            balances.append(movements.FieldByName(u"SALDO"_qs)->AsCurrency());
        // Filling in SALDO row by row must not leave pending changes in the dataset.
        EXPECT_EQ(movements.ChangeCount(), 0);
        EXPECT_TRUE(mdr->tbCtasMovValTipo->Active());
    };
    run(22, {{u"CTA_ID"_qs, id}, {u"CTA_TIPO_ID"_qs, 301}, {u"FEC_INI"_qs, March1}, {u"FEC_FIN"_qs, March31}});
    EXPECT_EQ(balances, (QList<Currency>{Currency::fromInt(90), Currency::fromInt(140), Currency(),
                                         Currency::fromInt(110)}));
    // The opening balance is the 100 of 10 February, and the closing one is 100 - 10 + 50 - 30 =
    // 110, the same as the last row's.
    EXPECT_EQ(variables.value(u"SALDO_INI"_qs).toCurrency(), Currency::fromInt(100));
    EXPECT_EQ(variables.value(u"SALDO_FIN"_qs).toCurrency(), Currency::fromInt(110));
    EXPECT_EQ(variables.value(u"CUENTA"_qs).toString(), u"T-1-Cuenta de prueba"_qs);
    EXPECT_FALSE(mdr->tbCtasMovValTipo->Active());
}

// A savings account starts from what was credited by the day before and
// leaves out what waits crediting and the rejected vouchers.
TEST_F(MDRTreasuryReports, ASavingsAccountStartsFromItsAvailableBalance)
{
    const int id = account(302);
    // It moved in February but is credited on 2 March and still in state 4, so it counts neither
    // in the opening 100 nor in the closing balance.
    move(id, 1, "2026-02-20", 40, 4, "2026-03-02");
    // This touches the account's movements inserted so far, so the deposit of the rejected voucher
    // has to be added afterwards. Otherwise both would end up with the same voucher.
    exec(u"UPDATE CTASMOV SET CBTE_ID = (SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTE_EST_ID = 1) WHERE CTA_ID = ?"_qs,
         {id});
    // A rejected voucher's deposit moves nothing on the statement.
    move(id, 1, "2026-03-08", 25, 1);
    exec(u"UPDATE CTASMOV SET CBTE_ID = (SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTE_EST_ID = 9) "
         "WHERE CTA_MOV_ID = (SELECT MAX(CTA_MOV_ID) FROM CTASMOV)"_qs);
    run(22, {{u"CTA_ID"_qs, id}, {u"CTA_TIPO_ID"_qs, 302}, {u"FEC_INI"_qs, March1}, {u"FEC_FIN"_qs, March31}});
    // Opening 100, then 50 in and 30 out give 120. Neither the 40 waiting nor the 25 of the
    // rejected voucher is added.
    EXPECT_EQ(variables.value(u"SALDO_INI"_qs).toCurrency(), Currency::fromInt(100));
    EXPECT_EQ(variables.value(u"SALDO_FIN"_qs).toCurrency(), Currency::fromInt(120));
}

// Report 25 starts from the type's balance; 26 from the chosen accounts'
// values of type 6 only.
TEST_F(MDRTreasuryReports, SeveralAccountsStartFromTheirJoinedBalance)
{
    const int id = account(301);
    Currency typeBalance;
    Database database(DatabaseSettings::sqlite(databaseFile));
    // The expected opening is the sum of the balances at 28 February, the day before the period,
    // over each account of type 301. The demo's own accounts count as well as the new one.
    database.select(u"SELECT CTA_ID FROM CUENTAS WHERE CTA_TIPO_ID = 301"_qs, {}, [&](const QSqlQuery& row) {
        typeBalance += CtasService().GetSaldoCta(row.value(0).toInt(), TDateTime::encodeDate(2026, 2, 28));
    });
    run(25, {{u"CTA_TIPO_ID"_qs, 301}, {u"FEC_INI"_qs, March1}, {u"FEC_FIN"_qs, March31}});
    EXPECT_EQ(variables.value(u"SALDO_INI"_qs).toCurrency(), typeBalance);
    // Added only after report 25 has run, since typeBalance was worked out without it.
    move(id, 1, "2026-02-11", 60, 1, nullptr, 6);
    run(26, {{u"CTAS_ID"_qs, Variant::arrayOf({id})}, {u"FEC_INI"_qs, March1}, {u"FEC_FIN"_qs, March31}});
    // The 100 of February has value type 1 and is left out, so the opening is the 60 alone. The
    // movements of March count whatever their value type: 60 + 50 - 30 = 80.
    EXPECT_EQ(variables.value(u"SALDO_INI"_qs).toCurrency(), Currency::fromInt(60));
    EXPECT_EQ(variables.value(u"SALDO_FIN"_qs).toCurrency(), Currency::fromInt(80));
    EXPECT_TRUE(variables.contains(u"SALDOFIN_CAJA_SEGURIDAD"_qs));
}

// Without a definition the title is one blank; with one, the first row's.
TEST_F(MDRTreasuryReports, TheVouchersOfATypeTakeTheirTitleFromTheDefinition)
{
    run(28, {{u"CTA_TIPO_ID"_qs, 303}});
    EXPECT_EQ(variables.value(u"CBTEDEF"_qs).toString(), u" "_qs);
}

// Without dates the annulled internal deliveries run from and to the
// server's date, for the session's user.
TEST_F(MDRTreasuryReports, AnnulledDeliveriesWithoutDatesTakeTheServersDate)
{
    run(88, {});
    const auto* sent = request(u"prRemIntAnul"_qs);
    ASSERT_NE(sent, nullptr);
    const QString today = Variant(md->GetServerDate()).toString();
    EXPECT_EQ(param(sent->params, "FEC_INI"), today);
    EXPECT_EQ(param(sent->params, "FEC_FIN"), today);
    EXPECT_EQ(variables.value(u"FEC_DESDE"_qs).toDateTime(), md->GetServerDate());
    // The start comes as FEC_DESDE here and as FEC_INI in the next test; the report publishes the
    // dates as FEC_DESDE and FEC_HASTA in both forms.
    run(88, {{u"FEC_DESDE"_qs, March1}, {u"FEC_FIN"_qs, March31}});
    EXPECT_EQ(variables.value(u"FEC_DESDE"_qs).toDateTime(), March1.toDateTime());
    EXPECT_EQ(variables.value(u"FEC_HASTA"_qs).toDateTime(), March31.toDateTime());
}

// Only the session user's annulled internal deliveries are listed, one row
// per line.
TEST_F(MDRTreasuryReports, AnnulledDeliveriesAreTheSessionUsersOnly)
{
    const QVariant delivery = scalar(u"SELECT MIN(c.CBTE_ID) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = "
                                     "c.CBTEDEF_ID WHERE d.PRC_ID = 86"_qs);
    ASSERT_FALSE(delivery.isNull());
    // State 0 annuls the delivery. With the session's user and its own issue date as both ends of
    // the period, it meets the report's conditions.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0, USR_ID = ? WHERE CBTE_ID = ?"_qs, {UserSession().UsrID, delivery});
    const int lines = scalar(u"SELECT COUNT(*) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {delivery}).toInt();
    const QString issued = scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {delivery}).toString();
    int rows = -1;
    onShow = [&] { rows = mdr->DataSetByName(u"tbRemIntAnul"_qs)->RecordCount(); };
    const Variant day(TDateTime::fromQDate(QDate::fromString(issued.left(10), Qt::ISODate)));
    run(88, {{u"FEC_INI"_qs, day}, {u"FEC_FIN"_qs, day}});
    EXPECT_EQ(rows, lines);
    // Without this, a delivery with no lines would make the comparison above hold with zero on
    // both sides.
    EXPECT_GT(rows, 0);
    // Date and state stay as they were, so the rows can only vanish because of the user.
    exec(u"UPDATE CBTES SET USR_ID = ? WHERE CBTE_ID = ?"_qs, {UserSession().UsrID + 1, delivery});
    run(88, {{u"FEC_INI"_qs, day}, {u"FEC_FIN"_qs, day}});
    EXPECT_EQ(rows, 0);
}

} // namespace MDRTreasuryReportsTest

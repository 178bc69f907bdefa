/*
 * Runs the loan and settlement reports by number with a bag of variables, then compares what
 * reached the server, what was shown and which datasets stayed open. The recorder keeps each
 * request and the shown list each report number; both pile up, so tests clear them between runs
 * whose results they compare separately. Helpers turn requests into short texts that can be
 * compared whole. Some tests hook a dataset's opening or the report's output instead, because the
 * rows are gone once the run returns.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "MDRReportsFixture.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/Variables.h"
#include "qntrcli/core/uPaymentSplitService.h"
#include "qntrcli/datamodules/uMDC.h"

#include <algorithm>

namespace MDRLoanReportsTest {

using namespace MDRTest;

using Bag = QList<std::pair<QString, Variant>>;

// Builds a new bag for each run, so no variable of an earlier report carries over into the next.
void runReport(TMDR& mdr, int report, const Bag& values)
{
    TVariables bag;
    for (const auto& [name, value] : values)
        bag.SetValue(name, value);
    mdr.RunSysReport(report, bag);
}

// The orders of a request as "FIELD" entries.
QStringList describeOrders(const Variant& orders)
{
    QStringList names;
    if (orders.isArray())
        for (const Variant& order : orders.array())
            names.append(order[0].toString());
    return names;
}

// A parameter as the request sent it; "-" when it was not sent.
QString sentParam(const Variant& params, const QString& name)
{
    if (params.isArray())
        for (const Variant& item : params.array())
            if (item.isArray() && item[0].toString().compare(name, Qt::CaseInsensitive) == 0)
                return item[1].isEmptyOrNull() ? u"Null"_qs : item[1].toString();
    return u"-"_qs;
}

// The demo's loans and two paid-in-full vouchers of definition 33 of one
// member and day: 1,000 each, capital 800, interest 150 (a service rate
// and a stimulus, both interest by their class) and stamp 50.
class MDRLoanReports : public MDRServer
{
protected:
    void SetUp() override
    {
        MDRServer::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so without this
        // check the lines below would go on with a fixture half built.
        if (HasFatalFailure())
            return;
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        md->SetSessionOnModules();
        // The installed routine puts the whole of MONTO_IMPUT into IMP_CAP, a result that is easy
        // to recognise in report 32. The call hands back the routine that was in place, kept so
        // that TearDown can restore it.
        savedSplit = SetPaymentSplit([](TFBClientDataSet& rows) {
            for (rows.First(); !rows.Eof(); rows.Next()) {
                rows.Edit();
                rows.FieldByName(u"IMP_CAP"_qs)->SetAsCurrency(rows.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency());
                rows.Post();
            }
        });
    }
    void TearDown() override
    {
        // The split routine is not part of the modules, so without this it would stay in force for
        // the tests that follow.
        SetPaymentSplit(savedSplit);
        mdc.reset();
        MDRServer::TearDown();
    }

    // The argument is pasted into the query as the aggregate's name: "MIN" and "MAX" give the
    // lowest and the highest id among the clients of type 2, used as two different members.
    int member(const char* which) const
    {
        return scalar(u"SELECT %1(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs.arg(QString::fromLatin1(which))).toInt();
    }

    // Inserts the voucher and its four lines and returns its id. The lines add up to the voucher's
    // amount: 800 + 100 + 50 + 50 = 1,000. IMP_SOLICITADO holds the 800 of capital.
    int paidInFull(int client, const char* day)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, IMP_SOLICITADO, USR_ID) "
             "VALUES (7101, 6, 1, ?, ?, 1000, 800, 1)"_qs,
             {client, QString::fromLatin1(day)});
        const int voucher = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) VALUES "
             "(?, 5, '5', 'Capital', 1, 800, 1), (?, 8, '8', 'Interés', 1, 100, 2), "
             "(?, 11, '11', 'Estímulo', 1, 50, 8), (?, 60, '60', 'Sellado', 1, 50, 3)"_qs,
             {voucher, voucher, voucher, voucher});
        return voucher;
    }

    // Each request of the run as "provider | params | conditions | orders".
    QStringList envelopes(const QStringList& params) const
    {
        QStringList lines;
        for (const auto& request : recorder->requests) {
            if (QStringList{u"prRepSys"_qs, u"prRepSysTpl"_qs, u"prRepTpl"_qs}.contains(request.provider))
                continue; // the template's own catalogue reads
            QStringList sent;
            for (const QString& name : params)
                if (const QString value = sentParam(request.params, name); value != u"-"_qs)
                    sent.append(name + u'=' + value);
            // All four values go into one arg call, which replaces the markers in a single pass,
            // so a "%1" inside a value would stay as it is. An empty part still keeps its bars, as
            // in "prAECEmitidas |  | ".
            lines.append(u"%1 | %2 | %3 | %4"_qs.arg(request.provider, sent.join(u','),
                                                     describeConditions(request.envelope[2]).join(u"; "_qs),
                                                     describeOrders(request.envelope[3]).join(u", "_qs)));
        }
        return lines;
    }

    std::unique_ptr<TMDC> mdc;
    TPaymentSplit savedSplit = nullptr;
};

// What each report asks of the server for a typical bag: parameters,
// conditions with their operator codes (kept ones even when empty) and order.
TEST_F(MDRLoanReports, EachReportSendsItsParametersConditionsAndOrder)
{
    const Variant from(TDateTime::encodeDate(2024, 1, 1));
    const Variant to(TDateTime::encodeDate(2024, 12, 31));
    // The expected texts use the same conversion as sentParam, so the comparison does not depend
    // on how a date is written.
    const QString fromText = from.toString();
    const QString toText = to.toString();
    // A condition reads as field, operator code and value. Report 15 gets 41 and 33 but asks only
    // for 41, first for the loan and then for its instalments. Reports 48 and 62 have no
    // settlement in their bag and send -1, while 47 sends the 9 it was given. Reports 17 and 65
    // take a bag's date under one name and send it as FECHA: 17 from FEC_HASTA, 65 from FEC_DESDE.
    const struct
    {
        int report;
        Bag bag;
        // Parameters to compare. A parameter missing from this list is not checked, even if the
        // report sends it.
        QStringList params;
        QStringList expected;
    } cases[] = {
        {13,
         {{u"FEC_DESDE"_qs, from}, {u"FEC_HASTA"_qs, to}, {u"CONV_CLI_ID"_qs, 7}, {u"CBTEGRP_ID"_qs, 2}},
         {u"fec_ini"_qs, u"fec_fin"_qs},
         {u"prAECPagos | fec_ini=%1,fec_fin=%2 | CANCEL.CONV_CLI_ID 1 7; CANCEL.CBTEGRP_ID 1 2 | CONV.CONV_DSCR, "
          "R.FEC_EMISION, CANCEL.NRO_CBTE, CANCEL.CBTE_NRO"_qs.arg(fromText, toText)}},
        {15,
         {{u"CBTES"_qs, Variant::arrayOf({41, 33})}},
         {},
         {u"prAECEmitidas |  | VW_CBTES.CBTE_ID 1 41 | "_qs,
          u"prAECCuotasDet |  | CBTE_CBTE.CBTE_ID 1 41; CBTE_CBTE.CBTEREL_CLASIF_ID 1 2 | "_qs}},
        {17,
         {{u"CONV_CLI_ID"_qs, 3}, {u"FEC_HASTA"_qs, to}},
         {u"CONV_CLI_ID"_qs, u"FECHA"_qs},
         {u"prAECSaldosFec | CONV_CLI_ID=3,FECHA=%1 |  | COD_CLI"_qs.arg(toText)}},
        {19, {}, {u"CONV_CLI_ID"_qs}, {u"prCuotasVencidas | CONV_CLI_ID=0 |  | COD_CLI, CBTE_NRO"_qs}},
        // Kept: the date goes even when the bag has none.
        {30,
         {},
         {},
         {u"prAECEmitidas |  | CBTE_EST_ID 1 1; FEC_EMISION 6 %1 | COD_CLI"_qs.arg(Variant(TDateTime()).toString())}},
        {30,
         {{u"CONV_PER_ID"_qs, 4}, {u"CBTEDEF_ID"_qs, 33}, {u"FEC_HASTA"_qs, to}},
         {},
         {u"prAECEmitidas |  | CONV_PER_ID 1 4; CBTEDEF_ID 1 33; CBTE_EST_ID 1 1; FEC_EMISION 6 %1 | COD_CLI"_qs.arg(
             toText)}},
        {32,
         {{u"FEC_DESDE"_qs, from}, {u"FEC_HASTA"_qs, to}, {u"FIELD_ORDER"_qs, u"RZ_SOC"_qs}},
         {},
         {u"prAECPagosACta |  | REC.FEC_IMPUT 11 [%1,%2] | RZ_SOC"_qs.arg(fromText, toText)}},
        {39, {{u"FEC_HASTA"_qs, to}}, {u"FEC_HASTA"_qs}, {u"prPagoIntegro | FEC_HASTA=%1 |  | COD_CLI"_qs.arg(toText)}},
        {65, {{u"FEC_DESDE"_qs, from}}, {u"FECHA"_qs}, {u"prAEC_Resumen | FECHA=%1 |  | "_qs.arg(fromText)}},
        {47,
         {{u"CBTE_LIQ_ID"_qs, 9}},
         {},
         {u"prRepCbteLiq |  | CBTE_LIQ.CBTE_ID 1 9 | CBTE_LIQ.COD_EXT, VW_CBTES.FEC_EMISION, VW_CBTES.CBTE_ID"_qs}},
        {48,
         {},
         {},
         {u"prRepCbteLiq |  | CBTE_LIQ.CBTE_ID 1 -1 | VW_CBTES.LN_CRED_ID, CBTE_LIQ.RZ_SOC, VW_CBTES.CONV_PROV_ID, "
          "VW_CBTES.FEC_EMISION, VW_CBTES.CBTE_ID"_qs}},
        {62, {}, {u"CBTE_LIQ_CBTE_ID"_qs}, {u"prCbteLiqImput | CBTE_LIQ_CBTE_ID=-1 |  | "_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        recorder->requests.clear();
        shown.clear();
        // An exception is recorded as a failure of this case, and the remaining reports still run.
        try {
            runReport(*mdr, c.report, c.bag);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
        EXPECT_EQ(envelopes(c.params), c.expected);
        // The report must be shown exactly once; a second showing would add its number again.
        EXPECT_EQ(shown, std::vector<int>{c.report});
    }
}

// Report 13: 0 keeps the payments outside any agreement, none lists all.
TEST_F(MDRLoanReports, PaymentsOutsideAnyAgreementOrAll)
{
    // Agreement 0 becomes a condition on Null, while a negative one, like a missing one, adds no
    // condition. Group 0 adds none either, though 2 did in the test above.
    const struct
    {
        Bag bag;
        QStringList conditions;
    } cases[] = {
        {{{u"CONV_CLI_ID"_qs, 0}}, {u"CANCEL.CONV_CLI_ID 14 Null"_qs}},
        {{}, {}},
        {{{u"CONV_CLI_ID"_qs, -3}, {u"CBTEGRP_ID"_qs, 0}}, {}},
    };
    for (const auto& c : cases) {
        recorder->requests.clear();
        runReport(*mdr, 13, c.bag);
        // Comparing the whole list also proves that the provider was asked exactly once.
        EXPECT_EQ(conditionsSent(u"prAECPagos"_qs), std::vector<QStringList>{c.conditions});
        EXPECT_FALSE(mdr->DataSetByName(u"tbAECPagos"_qs)->Active());
    }
}

// Report 30 lists the loans of the agreement a members' list names, none
// there meaning outside agreements; the loan windows' choice of agreement
// lists its loans, "none" those outside agreements, and no choice every loan.
TEST_F(MDRLoanReports, LoansInForceFollowTheAgreementChosen)
{
    // The same value means different things under the two names. CONV_PER_ID of 0 or -1 asks for
    // loans outside agreements, and it wins over a CONV_CLI_ID in the same bag, as the second case
    // shows with 7. CONV_CLI_ID asks for those loans with 0 only; its -1 adds no condition.
    const struct
    {
        Bag bag;
        QStringList agreement;
    } cases[] = {
        {{{u"CONV_PER_ID"_qs, 0}}, {u"CONV_PER_ID 14 Null"_qs}},
        {{{u"CONV_PER_ID"_qs, -1}, {u"CONV_CLI_ID"_qs, 7}}, {u"CONV_PER_ID 14 Null"_qs}},
        {{{u"CONV_PER_ID"_qs, 4}}, {u"CONV_PER_ID 1 4"_qs}},
        {{{u"CONV_CLI_ID"_qs, 7}}, {u"CONV_PER_ID 1 7"_qs}},
        {{{u"CONV_CLI_ID"_qs, 0}}, {u"CONV_PER_ID 14 Null"_qs}},
        {{{u"CONV_CLI_ID"_qs, -1}}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // The loop variable is a reference into the array, so the difference of the addresses is
        // the case's index. With a copy it would be meaningless.
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        recorder->requests.clear();
        runReport(*mdr, 30, c.bag);
        const std::vector<QStringList> sent = conditionsSent(u"prAECEmitidas"_qs);
        // Must stop the test here, as front() on an empty list is undefined.
        ASSERT_EQ(sent.size(), 1u);
        QStringList agreement;
        // This report also sends conditions on state and date, so only those on the agreement are
        // compared.
        for (const QString& condition : sent.front())
            if (condition.startsWith(u"CONV_PER_ID "_qs))
                agreement.append(condition);
        EXPECT_EQ(agreement, c.agreement);
    }
}

// Reports 17 and 19 send -1 for any negative agreement and 0 without one.
TEST_F(MDRLoanReports, BalanceListsSendMinusOneForANegativeAgreementAndZeroWithout)
{
    for (int report : {17, 19}) {
        // -5 stands for any negative number: it goes out as -1 and not as itself. The empty bag
        // must send 0, a different request from -1.
        for (const auto& [bag, expected] : {std::pair{Bag{{u"CONV_CLI_ID"_qs, -5}}, u"-1"_qs}, std::pair{Bag{}, u"0"_qs}}) {
            SCOPED_TRACE(report);
            recorder->requests.clear();
            runReport(*mdr, report, bag);
            // Other requests, such as those for the template, may be recorded first, so the search
            // goes by provider. One predicate serves both reports, as each run starts from an
            // empty recorder.
            const auto sent = std::find_if(recorder->requests.begin(), recorder->requests.end(), [](const auto& request) {
                return request.provider == u"prAECSaldosFec"_qs || request.provider == u"prCuotasVencidas"_qs;
            });
            ASSERT_NE(sent, recorder->requests.end());
            EXPECT_EQ(sentParam(sent->params, u"CONV_CLI_ID"_qs), expected);
        }
    }
}

// Report 15 refuses a selection that is not an array and shows nothing for [0].
TEST_F(MDRLoanReports, ALoanWithItsInstalmentsNeedsASelection)
{
    try {
        mdr->RunSysReport(15, TVariables());
        ADD_FAILURE() << "sin selección";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"Se debe seleccionar un comprobante."_qs);
    }
    // An array holding just 0 gets past the check that refused the missing selection, but ends
    // without an exception.
    runReport(*mdr, 15, Bag{{u"CBTES"_qs, Variant::arrayOf({0})}});
    // Nothing was cleared since the refused run, so this covers both calls: neither sent a
    // request, not even for a template.
    EXPECT_TRUE(recorder->requests.empty());
    EXPECT_TRUE(shown.empty());
}

// Reports 12, 14, 18 and 45 read the server's call: the demo's loans of 2024
// but a rejected one, unless rejected ones are asked for, and their
// instalments; a reply that is no packet fails.
TEST_F(MDRLoanReports, LoansIssuedComeFromTheServersCall)
{
    // Starts a year before 2024 and ends a year after it, so loans dated on the edges of that year
    // count as well.
    const Bag period{{u"FEC_DESDE"_qs, TDateTime::encodeDate(2023, 1, 1)}, {u"FEC_HASTA"_qs, TDateTime::encodeDate(2025, 12, 31)}};
    // Counts the same loans straight from the tables, as an independent figure to compare with. A
    // voucher without a type of its own takes its definition's, and either the definition's
    // process or that type makes it a loan.
    const QString loansOfPeriod = u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE "
                                  "(d.PRC_ID IN (5, 38, 46, 55) OR COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) = 6) AND "
                                  "c.FEC_EMISION BETWEEN '2023-01-01' AND '2025-12-31'"_qs;
    // Marks the newest loan of the period as rejected, so that the runs with and without state 9
    // both have something to find. The replacement works on a copy because the counting query is
    // needed again below.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 9 WHERE CBTE_ID = (%1)"_qs.arg(
        QString(loansOfPeriod).replace(u"COUNT(*)"_qs, u"MAX(c.CBTE_ID)"_qs)));
    TFBClientDataSet& issued = *mdr->DataSetByName(u"tbAECEmision"_qs);
    int loans = 0;
    // Counts the rows as the dataset opens, since it is closed again when the report returns. The
    // handler writes to a local variable and is therefore removed at the end of the test.
    issued.AfterOpen = [&loans](TClientDataSet& rows) { loans = rows.RecordCount(); };
    runReport(*mdr, 12, period);
    EXPECT_EQ(loans, scalar(loansOfPeriod + u" AND c.CBTE_EST_ID <> 9"_qs).toInt());
    EXPECT_GT(loans, 0);
    Bag rejected = period;
    // State 9 in the bag turns the list round: only the rejected loans come, not the others with
    // them.
    rejected.append({u"CBTE_EST_ID"_qs, 9});
    runReport(*mdr, 12, rejected);
    EXPECT_EQ(loans, scalar(loansOfPeriod + u" AND c.CBTE_EST_ID = 9"_qs).toInt());
    EXPECT_GT(loans, 0);
    Bag withBalance = period;
    withBalance.append({u"SALDOS"_qs, 1});
    runReport(*mdr, 45, withBalance);
    EXPECT_GT(loans, 0);
    // Each run is shown under its own number, though 12 and 45 fill the same dataset.
    EXPECT_EQ(shown, (std::vector<int>{12, 12, 45}));
    EXPECT_FALSE(issued.Active());
    issued.AfterOpen = nullptr;
}

// The proof of loans paid in full by cheque: one member and one day, else its
// message and no preview; the four totals in figures and in words.
TEST_F(MDRLoanReports, PaidInFullProofTotalsTwoVouchersOfOneMemberAndRefusesTwoMembers)
{
    // The first two vouchers may go together. The third differs from them only in its member and
    // the fourth only in its day, so each refusal below has a single cause.
    const int first = paidInFull(member("MIN"), "2026-05-04");
    const int second = paidInFull(member("MIN"), "2026-05-04");
    const int other = paidInFull(member("MAX"), "2026-05-04");
    const int laterDay = paidInFull(member("MIN"), "2026-05-05");
    // Loans of other definitions: the demo's economic aid is definition 33.
    const int invoice = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 4802"_qs).toInt();
    const int aid = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 33"_qs).toInt();
    // The voucher of another definition comes first in one pair and second in the other, so a
    // check of only one position would not pass.
    const struct
    {
        VariantArray vouchers;
        QString message;
    } refused[] = {
        {{first, other}, u"Todos los comprobantes seleccionados deben pertenecer a un mismo afiliado."_qs},
        {{first, laterDay}, u"Todos los comprobantes seleccionados deben tener la misma fecha de emisión."_qs},
        {{invoice, first}, u"Solo debe seleccionar comprobantes de pago íntegro cheque."_qs},
        {{first, aid}, u"Solo debe seleccionar comprobantes de pago íntegro cheque."_qs},
    };
    for (const auto& c : refused) {
        try {
            runReport(*mdr, 87, Bag{{u"CBTES"_qs, Variant(c.vouchers)}});
            ADD_FAILURE() << c.message.toStdString();
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), c.message);
        }
        // The check comes after the catch, as the dataset must be closed even though the report
        // stopped halfway.
        EXPECT_FALSE(mdr->DataSetByName(u"tbAECEmitidas"_qs)->Active());
    }
    try {
        // A bag without CBTES has a message of its own, different from that of report 15.
        mdr->RunSysReport(87, TVariables());
        ADD_FAILURE() << "sin selección";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"Se debe seleccionar al menos un comprobante."_qs);
    }
    EXPECT_TRUE(shown.empty());

    QHash<QString, QString> variables;
    // Reads the report's variables while it is being output and keeps those whose name starts with
    // TOT_, as text. It is set only after the refusals, which must not get as far as an output.
    mdr->ReportOutput = [&variables](TDBReport& report) {
        for (int i = 0; i < report.GetVariables().Count(); ++i)
            if (const TVariable& variable = report.GetVariables().GetItem(i); variable.Name.startsWith(u"TOT_"_qs))
                variables.insert(variable.Name, variable.Value.toString());
    };
    runReport(*mdr, 87, Bag{{u"CBTES"_qs, Variant::arrayOf({first, second})}});
    // Twice one voucher: 2 x 1,000 in all, 2 x 800 of capital, 2 x (100 + 50) of interest and 2 x
    // 50 of costs. The parts add up again: 1,600 + 300 + 100 = 2,000.
    const QHash<QString, QString> expected{
        {u"TOT_IMPORTE"_qs, u"2000"_qs},
        {u"TOT_CAPITAL"_qs, u"1600"_qs},
        {u"TOT_INTERES"_qs, u"300"_qs},
        {u"TOT_GASTOS"_qs, u"100"_qs},
        {u"TOT_IMPORTE_LETRAS"_qs, u"dos mil con 00/100 ctvos.-"_qs},
        {u"TOT_CAPITAL_LETRAS"_qs, u"mil seiscientos con 00/100 ctvos.-"_qs},
        {u"TOT_INTERES_LETRAS"_qs, u"trescientos con 00/100 ctvos.-"_qs},
        {u"TOT_GASTOS_LETRAS"_qs, u"cien con 00/100 ctvos.-"_qs},
    };
    // The whole maps are compared, so an extra TOT_ variable fails as much as a missing or wrong
    // one.
    EXPECT_EQ(variables, expected);
    for (const char* name : {"tbAECEmitidas", "tbValAECPi", "tbCbteDetFull", "tbCli_Ficha"})
        EXPECT_FALSE(mdr->DataSetByName(QString::fromLatin1(name))->Active()) << name;
}

// Report 32 splits each part payment with the voucher engine's routine
// before the report, on writable rows, and leaves nothing pending.
TEST_F(MDRLoanReports, PaymentsOnAccountAreSplitBeforeTheReport)
{
    // Stays at -1 if the output never runs; 0 means that it ran over an empty list.
    int rows = -1;
    bool split = true;
    // Checks the rows inside the output, the only moment when they are both split and still open.
    // Each IMP_CAP must equal its MONTO_IMPUT, which is what the routine set in SetUp writes.
    mdr->ReportOutput = [&](TDBReport&) {
        TFBClientDataSet& payments = *mdr->DataSetByName(u"tbAECPagosACta"_qs);
        rows = payments.RecordCount();
        for (payments.First(); !payments.Eof(); payments.Next())
            split = split && payments.FieldByName(u"IMP_CAP"_qs)->AsCurrency()
                                 == payments.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency();
        // The split edits and posts rows, and those changes must already be settled when the
        // report reads them.
        EXPECT_EQ(payments.ChangeCount(), 0);
    };
    mdr->RunSysReport(32, TVariables());
    EXPECT_GE(rows, 0);
    EXPECT_TRUE(split);
    // With no routine installed the report has to fail rather than print payments that were not
    // split, and still close its dataset. TearDown puts back the saved routine.
    SetPaymentSplit(nullptr);
    EXPECT_THROW(mdr->RunSysReport(32, TVariables()), Exception);
    EXPECT_FALSE(mdr->DataSetByName(u"tbAECPagosACta"_qs)->Active());
}

// Every loan and settlement dataset opens on the demo with the columns its
// templates and routines read, and the server refuses an order it does not
// declare.
TEST_F(MDRLoanReports, TheLoanDatasetsOpenOnTheDemoAndRefuseUndeclaredOrders)
{
    // The columns named here are a contract with their readers: renaming one on the server makes
    // its case fail. Other columns of a dataset are not checked.
    const struct
    {
        const char* dataSet;
        QStringList columns;
    } cases[] = {
        {"tbAECEmitidas", {u"CLI_ID"_qs, u"CBTEDEF_ID"_qs, u"IMP_SOLICITADO"_qs, u"SALDO"_qs, u"ImporteEnLetras"_qs}},
        {"tbAEC_Saldos", {u"CONV_PER_ID"_qs}},
        {"tbAECPagos", {u"MONTO_IMPUT"_qs, u"CONV_DSCR"_qs}},
        {"tbAECPagosACta", {u"IMP_RGO"_qs, u"IMP_GASTO"_qs, u"IMP_INT"_qs, u"IMP_CAP"_qs, u"DIAS_MORA"_qs}},
        {"tbAECPagoIntegro", {u"FEC_PAGO"_qs}},
        {"tbValAECPi", {u"NRO_CHQ"_qs, u"IMPORTE"_qs}},
        {"tbAECCuotasDet", {u"CAPITAL"_qs, u"TOTAL"_qs, u"TotalLetras"_qs}},
        {"tbCuotasDet", {u"CBTE_NRO"_qs}},
        {"tbCuotasChequeras", {u"IMPORTE"_qs, u"ImporteEnLetras"_qs}},
        {"tbCuotasVencidas", {u"SALDO_FECHA"_qs}},
        {"tbAECSaldosFec", {u"SALDO_FECHA"_qs, u"VENCIDO_FECHA"_qs}},
        {"tbAEC_Resumen", {u"CANTIDAD"_qs, u"SALDO_FECHA"_qs}},
        {"tbCbteCliFianzas", {u"RZ_SOC"_qs, u"FZA_GRUPO"_qs}},
        {"tbCliCtaDef", {u"NRO_CTA"_qs}},
        {"tbCbteLiq", {u"COD_EXT"_qs, u"RZ_SOC"_qs, u"IMPORTE"_qs}},
        {"tbCbteLiqImput", {u"MONTO_IMPUT"_qs}},
        {"tbCbteDetFull", {u"ART_ID"_qs, u"IMPORTE"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataSet);
        TFBClientDataSet& dataSet = *mdr->DataSetByName(QString::fromLatin1(c.dataSet));
        // A dataset that fails to open is reported and skipped, since it has no columns to look
        // up; the others are still tried.
        try {
            dataSet.Open();
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        for (const QString& column : c.columns)
            EXPECT_NE(dataSet.FindField(column), nullptr) << column.toStdString();
        dataSet.Close();
    }
    TFBClientDataSet& loans = *mdr->DataSetByName(u"tbAECEmitidas"_qs);
    // Adding the order must succeed here, as only the opening is expected to throw. The order is
    // cleared afterwards so that it does not stay on the dataset.
    loans.AddOrderBy(u"CBTES.NOTA"_qs, false);
    EXPECT_THROW(loans.Open(), Exception);
    loans.ClearOrderBy();
    EXPECT_FALSE(loans.Active());
}

// 11 and 16 leave the voucher's datasets selected and show nothing.
TEST_F(MDRLoanReports, TheLoanVoucherNumbersPrepareWithoutShowing)
{
    // Takes a real loan of the demo, as these numbers go on to select the datasets that belong to
    // it.
    const int loan = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 33"_qs).toInt();
    for (int report : {11, 16}) {
        recorder->requests.clear();
        runReport(*mdr, report, Bag{{u"CBTES"_qs, Variant::arrayOf({loan, 33})}});
        // Of the two ids in the bag only the first is asked for, in a single request; 33 is
        // ignored.
        EXPECT_EQ(conditionsSent(u"prAECEmitidas"_qs), std::vector<QStringList>{{u"VW_CBTES.CBTE_ID 1 %1"_qs.arg(loan)}});
        EXPECT_FALSE(mdr->DataSetByName(u"tbCbteCliFianzas"_qs)->Active());
    }
    // Checked once for both numbers, as the shown list is not cleared in the loop.
    EXPECT_TRUE(shown.empty());
}

} // namespace MDRLoanReportsTest

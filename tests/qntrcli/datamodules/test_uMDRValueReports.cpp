/*
 * Checks the reports on certificates, issued and applied vouchers, cheques and legalization forms,
 * running them against a server over a demo database. One table-driven test compares the
 * conditions and orders sent for a range of bags, and the others look at calculated fields, the
 * cheque print and the refusal of a form without a voucher. Calculated fields are read in onShow,
 * while the report's datasets are still open. Lambdas given to onShow stay in place until
 * replaced, so a second run within a test sets its own.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "MDRReportsFixture.h"
#include "common/CliError.h"
#include "common/Exceptions.h"

namespace MDRValueReportsTest {

using namespace MDRTest;

class MDRValueReports : public MDRModulesServer
{
protected:
    // A certificate of definition 59 (process 23): capital 10,000 and
    // interest 300 for 30 days from 1/3/2026.
    int certificate()
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_VENC, IMPORTE, SALDO, USR_ID) "
             "VALUES (59, 4, 1, (SELECT MIN(CLI_ID) FROM CLIENTES), '2026-03-01', '2026-03-31', 10300, 10300, 1)"_qs);
        const int id = scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
        // The voucher's 10,300 is split into capital, with ART_CLASIF_ID 1, and interest, with 2.
        // The rate is worked out from these two lines, and without them the certificate prints no
        // figures.
        exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, IMPORTE, ART_CLASIF_ID) "
             "VALUES (?, 5, '5', 'Capital', 1, 10000, 1), (?, 8, '8', 'Interés', 1, 300, 2)"_qs,
             {id, id});
        return id;
    }

    static inline const Variant From{TDateTime::encodeDate(2026, 3, 1)};
    static inline const Variant To{TDateTime::encodeDate(2026, 3, 31)};
};

// Each report's conditions with their operator codes, and its order, for a
// typical bag; every dataset opens on the demo and is closed afterwards.
TEST_F(MDRValueReports, EachReportSendsItsConditionsAndOrder)
{
    const QString range = u"[%1,%2]"_qs.arg(From.toString(), To.toString());
    // The same dates under two pairs of names: reports 29 and 33 read FEC_INI and FEC_FIN, while
    // 34, 37 and 38 read FEC_DESDE and FEC_HASTA.
    const Bag period{{u"FEC_DESDE"_qs, From}, {u"FEC_HASTA"_qs, To}};
    const Bag accountPeriod{{u"FEC_INI"_qs, From}, {u"FEC_FIN"_qs, To}};
    // In report 29 the values 5 and 6 of CBTE_EST_ID are not sent as states. Both become "not
    // annulled" plus a condition on SALDO, which tells certificates in force from those paid out;
    // 0 is sent as it is. Report 44 asks for value state 2 when its bag says 3, and it sends no
    // range although the bag has dates.
    const struct
    {
        int report;
        Bag bag;
        QString provider;
        QStringList conditions;
        QStringList orders;
        // The text expected in the ESTADO variable; left empty for the reports where it is not
        // checked.
        QString state;
    } cases[] = {
        {29, accountPeriod, u"prCertificadoPF"_qs, {u"FEC_EMISION 11 "_qs + range}, {u"MDA_ID"_qs}, u"TODOS"_qs},
        {29,
         accountPeriod + Bag{{u"CBTE_EST_ID"_qs, 0}, {u"CBTEDEF_ID"_qs, 59}, {u"FIELD_ORDER"_qs, u"RZ_SOC"_qs}},
         u"prCertificadoPF"_qs,
         {u"FEC_EMISION 11 "_qs + range, u"CBTEDEF_ID 1 59"_qs, u"CBTE_EST_ID 1 0"_qs},
         {u"MDA_ID"_qs, u"RZ_SOC"_qs},
         u"ANULADOS"_qs},
        {29,
         accountPeriod + Bag{{u"CBTE_EST_ID"_qs, 5}},
         u"prCertificadoPF"_qs,
         {u"FEC_EMISION 11 "_qs + range, u"CBTE_EST_ID 2 0"_qs, u"SALDO 3 0"_qs},
         {u"MDA_ID"_qs},
         u"VIGENTES"_qs},
        {29,
         accountPeriod + Bag{{u"CBTE_EST_ID"_qs, 6}},
         u"prCertificadoPF"_qs,
         {u"FEC_EMISION 11 "_qs + range, u"CBTE_EST_ID 2 0"_qs, u"SALDO 1 0"_qs},
         {u"MDA_ID"_qs},
         u"PAGADOS"_qs},
        {33,
         accountPeriod,
         u"PrCbtesEmitidos"_qs,
         {u"CBTEORIG.FEC_EMISION 11 "_qs + range},
         {u"CBTEORIG.USR_ID"_qs, u"VW_CTAS.CTA_ID"_qs, u"CBTEORIG.CBTEDEF_ID"_qs},
         {}},
        {34,
         period,
         u"prCbtesImput"_qs,
         {u"CBTE_APLIC.FEC_EMISION 11 "_qs + range, u"CBTE_APLIC.CBTECLASIF_ID 2 20"_qs},
         {},
         {}},
        {37,
         period + Bag{{u"VAL_EST_ID"_qs, 1}},
         u"prValCheques"_qs,
         {u"VALORES.VAL_EST_ID 1 1"_qs, u"VALCHQ.FEC_CD 11 "_qs + range},
         {u"VALCHQ.FEC_CD"_qs},
         {}},
        // Reports 38 and 44 list the cheques of the cheque-backed aids: in the
        // demo the definition of their process is 7101 (33 is the economic aid).
        {38,
         period,
         u"prValCheques"_qs,
         {u"VALORES.VAL_EST_ID 12 [2,3]"_qs, u"VW_CBTES.FEC_EMISION 11 "_qs + range, u"VW_CBTES.CBTEDEF_ID 1 7101"_qs},
         {u"VW_CBTES.ID"_qs},
         {}},
        {44,
         period + Bag{{u"VAL_EST_ID"_qs, 3}},
         u"prValCheques"_qs,
         {u"VALORES.VAL_EST_ID 1 2"_qs, u"VW_CBTES.CBTEDEF_ID 1 7101"_qs},
         {u"VALORES.FECHA"_qs},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        recorder->requests.clear();
        shown.clear();
        try {
            run(c.report, c.bag);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        const auto* sent = request(c.provider);
        // Ends the whole test when the provider was not asked, because the lines below read
        // through the pointer.
        ASSERT_NE(sent, nullptr);
        EXPECT_EQ(describeConditions(sent->envelope[2]), c.conditions);
        EXPECT_EQ(orders(*sent), c.orders);
        EXPECT_EQ(shown, std::vector<int>{c.report});
        if (!c.state.isEmpty()) {
            EXPECT_EQ(variables.value(u"ESTADO"_qs).toString(), c.state);
        }
        for (const char* name : {"tbCertificadoPF", "tbCbtesEmitidos", "tbCbtesImputacion", "tbValCheques"})
            EXPECT_FALSE(mdr->DataSetByName(QString::fromLatin1(name))->Active()) << name;
    }
}

// A deposit of 10,000 for 30 days earning 300: 30 days at 36.500 a year.
TEST_F(MDRValueReports, ACertificateShowsItsDaysRateAndAmountInWords)
{
    const int id = certificate();
    // A return in the lambda leaves only the lambda, so a missing certificate is noted here and
    // checked once run is back.
    bool found = false;
    onShow = [&] {
        TFBClientDataSet& certificates = *mdr->DataSetByName(u"tbCertificadoPF"_qs);
        found = certificates.Locate(u"CBTE_ID"_qs, id);
        if (!found)
            return;
        // From 1 to 31 March there are 30 days. Interest of 300 on 10,000 is 3 per cent, and 3 *
        // 365 / 30 = 36.5 a year. The amount in words is the voucher's total of 10,300, not the
        // capital.
        EXPECT_EQ(certificates.FieldByName(u"DiasVenc"_qs)->AsInteger(), 30);
        EXPECT_EQ(certificates.FieldByName(u"TasaNominal"_qs)->AsCurrency(), Currency::parse(u"36.5"));
        EXPECT_EQ(certificates.FieldByName(u"ImpLetras"_qs)->AsString(), u"diez mil trescientos con 00/100 ctvos.-"_qs);
    };
    // With 5 the report lists certificates in force; this one qualifies because it is not annulled
    // and has a balance of 10,300.
    run(29, {{u"FEC_INI"_qs, From}, {u"FEC_FIN"_qs, To}, {u"CBTE_EST_ID"_qs, 5}});
    EXPECT_TRUE(found);
    // A certificate without capital or due date prints without its figures.
    exec(u"UPDATE CBTES SET FEC_VENC = NULL WHERE CBTE_ID = ?"_qs, {id});
    exec(u"DELETE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {id});
    // Replaces the lambda above, which would still expect 30 days and a rate.
    onShow = [&] {
        TFBClientDataSet& certificates = *mdr->DataSetByName(u"tbCertificadoPF"_qs);
        ASSERT_TRUE(certificates.Locate(u"CBTE_ID"_qs, id));
        EXPECT_TRUE(certificates.FieldByName(u"DiasVenc"_qs)->IsNull());
    };
    run(29, {{u"FEC_INI"_qs, From}, {u"FEC_FIN"_qs, To}});
}

// The chequebook's print selects the chosen cheques in both datasets.
TEST_F(MDRValueReports, TheChequePrintSelectsTheChosenValues)
{
    const int value = scalar(u"SELECT MIN(VAL_ID) FROM VAL_CHEQUES"_qs).toInt();
    int rows = -1;
    onShow = [&] { rows = mdr->DataSetByName(u"tbCheques"_qs)->RecordCount(); };
    TVariables bag;
    bag.SetValue(u"VAL_ID"_qs, Variant::arrayOf({value}));
    // Called directly, with a bag built by hand, because this print has its own entry point and
    // does not go through run. The cheques come as a list even when only one is chosen.
    mdr->PrintValCheques(51, bag);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(describeConditions(request(u"prCheques"_qs)->envelope[2]),
              QStringList{u"VALORES.VAL_ID 12 [%1]"_qs.arg(value)});
    EXPECT_EQ(orders(*request(u"prCheques"_qs)), QStringList{u"VALCHQ.NRO_CHQ"_qs});
    EXPECT_FALSE(mdr->DataSetByName(u"tbValCheques"_qs)->Active());
    EXPECT_FALSE(mdr->DataSetByName(u"tbCheques"_qs)->Active());
}

// The legalization forms need their voucher.
TEST_F(MDRValueReports, TheLegalizationFormsNeedAVoucher)
{
    for (int report : {98, 99}) {
        try {
            run(report, {});
            // Reached only when the report ran without a voucher, since run is expected to throw
            // before this line.
            ADD_FAILURE() << report;
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), u"Se debe seleccionar un comprobante."_qs);
        }
    }
    // The refusal comes before anything is asked of the server.
    EXPECT_TRUE(recorder->requests.empty());
    run(99, {{u"CBTE_ID"_qs, scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt()}});
    // Only 99 appears because the two refused runs showed nothing.
    EXPECT_EQ(shown, std::vector<int>{99});
}

} // namespace MDRValueReportsTest

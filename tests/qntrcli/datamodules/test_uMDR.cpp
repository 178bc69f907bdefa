/*
 * Checks the TMDR report module from both ends: what it asks of the server when a numbered report
 * is run, and what its calculated voucher fields show. In the report tests a variable bag goes
 * into RunSysReport, the recorder keeps the requests and the shown list keeps the report numbers;
 * both accumulate, so they are cleared between runs that are compared separately. The voucher
 * tests point four datasets at a test server holding hand-made packets, which must be in place
 * before the matching open call. Several tests also verify that the datasets are closed
 * afterwards, even when a report fails.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "MDRReportsFixture.h"
#include "common/Exceptions.h"
#include "common/Variables.h"
#include "midas/AppServer.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "report/ReportErrors.h"
#include "report/uDBReport.h"

#include <QHash>

#include <vector>

namespace MDRTest {

using MDRReports = MDRServer;

// What the dispatcher asks of the server for each report, with its kept
// conditions sent even when their value is empty.
TEST_F(MDRReports, EachReportSendsItsConditionsAndShowsItsReport)
{
    // The last figure of the type condition is the value from the bag, so it changes from 1 to 2
    // between the first two cases, and type 2 also brings in the plan book condition. Report 77
    // gets an empty bag, and its period condition is still sent with both ends blank, as "[,]".
    const struct
    {
        int report;
        QList<std::pair<QString, Variant>> bag;
        QString provider;
        QStringList conditions;
    } cases[] = {
        {2, {{u"CLI_TIPO_ID"_qs, 1}}, u"prClientes"_qs, {u"CLI.CLI_TIPO_ID 1 1"_qs, u"CLI.FEC_BAJA 14 Null"_qs}},
        {2,
         {{u"CLI_TIPO_ID"_qs, 2}},
         u"prClientes"_qs,
         // The members' plan book is whichever the demo's parameters name.
         {u"CLI.CLI_TIPO_ID 1 2"_qs, u"PLANES.PLANTAL_ID 1 %1"_qs.arg(ParamSys().AfiPlanTalID),
          u"CLI.FEC_BAJA 14 Null"_qs}},
        // A bag without the type still sends it, as 0.
        {21, {}, u"prClientes"_qs, {u"CLI.FEC_BAJA 14 Null"_qs}},
        {7,
         {{u"FEC_DESDE"_qs, TDateTime::encodeDate(2025, 3, 1)}, {u"FEC_HASTA"_qs, TDateTime::encodeDate(2025, 3, 31)}},
         u"prCuotas"_qs,
         {u"FEC_BAJA 14 Null"_qs, u"CBTE_EST_ID 2 0"_qs,
          u"FEC_IMPUT 11 [%1,%2]"_qs.arg(Variant(TDateTime::encodeDate(2025, 3, 1)).toString(),
                                         Variant(TDateTime::encodeDate(2025, 3, 31)).toString()),
          u"VW_CUOTASOC.SALDO 3 0"_qs}},
        {77, {}, u"prCliServiciosDet"_qs, {u"VW_CBTES.FEC_IMPUT 11 [,]"_qs, u"VW_CBTES.CBTE_EST_ID 2 0"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        // Both lists keep growing across runs; without clearing them, the second case would also
        // see the first one's request and report number.
        recorder->requests.clear();
        shown.clear();
        TVariables bag;
        for (const auto& [name, value] : c.bag)
            bag.SetValue(name, value);
        // An exception is recorded as a failure of this case and the loop goes on, so one broken
        // report does not hide the results of the rest.
        try {
            mdr->RunSysReport(c.report, bag);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
        // The expected vector holds a single list, so a second request to the same provider fails
        // the test, as does a different order of conditions.
        EXPECT_EQ(conditionsSent(c.provider), std::vector<QStringList>{c.conditions});
        EXPECT_EQ(shown, std::vector<int>{c.report});
        // The dataset's name is the provider's with the prefix exchanged: "prClientes" leads to
        // "tbClientes".
        EXPECT_FALSE(mdr->DataSetByName(u"tb"_qs + c.provider.mid(2))->Active());
    }
}

// The service lists send the clients' business object, the process and the
// period as parameters too; what the bag lacks goes empty.
TEST_F(MDRReports, TheServiceListsSendTheirProcessAndPeriodAsParameters)
{
    const Variant from(TDateTime::encodeDate(2025, 3, 1));
    const Variant to(TDateTime::encodeDate(2025, 3, 31));
    // Looks through the recorded requests for the first parameter of that name and returns its
    // value. A parameter that was not sent gives a marker text instead of an empty value, so the
    // checks for emptiness further down cannot pass just because the parameter is absent.
    const auto sent = [this](const char* name) {
        for (const auto& request : recorder->requests)
            if (request.provider == u"prCliServiciosDet"_qs && request.params.isArray())
                for (const Variant& item : request.params.array())
                    if (item.isArray() && item[0].toString() == QString::fromLatin1(name))
                        return item[1];
        return Variant(u"(no enviado)"_qs);
    };
    for (int report : {20, 77}) {
        SCOPED_TRACE(report);
        recorder->requests.clear();
        TVariables bag;
        bag.SetValue(u"FEC_DESDE"_qs, from);
        bag.SetValue(u"FEC_HASTA"_qs, to);
        bag.SetValue(u"PRC_ID"_qs, 39);
        mdr->RunSysReport(report, bag);
        // The bag does not set this one; the module supplies the 1 itself.
        EXPECT_EQ(sent("BZO_ID").toInt(), 1);
        EXPECT_EQ(sent("PRC_ID").toInt(), 39);
        EXPECT_EQ(sent("FEC_INI").toDateTime(), from.toDateTime());
        EXPECT_EQ(sent("FEC_FIN").toDateTime(), to.toDateTime());
    }
    // The search returns the first match, so an earlier request left in the list would answer with
    // process 39 and the old dates.
    recorder->requests.clear();
    TVariables empty;
    mdr->RunSysReport(77, empty);
    EXPECT_TRUE(sent("PRC_ID").isEmptyOrNull());
    EXPECT_TRUE(sent("FEC_INI").isEmptyOrNull());
}

// The report datasets of accounts, stock, tax and accounting books, the
// company and the service lists open on the module each names, with their
// declared parameters left empty, and bring the columns the reports read.
TEST_F(MDRReports, TheReportDatasetsOpenOnTheirModulesWithTheColumnsTheReportsRead)
{
    const QStringList movement{u"CTA_MOV_ID"_qs, u"FEC_MOV"_qs, u"Ingresos"_qs, u"Egresos"_qs, u"SALDO"_qs};
    const QStringList book{u"CBTE_ID"_qs, u"RZ_SOC"_qs, u"IMPUESTO"_qs, u"BASE_IMPONIBLE"_qs, u"MONTO_IMPTO"_qs};
    const QStringList totals{u"IMPUESTO"_qs, u"BASE_IMPONIBLE"_qs, u"MONTO_IMPTO"_qs};
    const QStringList journal{u"NRO_ASIENTO"_qs, u"FECHA"_qs, u"CBL_CODCTA"_qs, u"IMP_DEBE"_qs, u"IMP_HABER"_qs};
    // Datasets in the same group must bring the same columns, and a column missing from one of
    // them is reported under that dataset's name.
    const struct
    {
        QStringList dataSets;
        QStringList columns;
    } groups[] = {
        {{u"tbCtasMov"_qs, u"tbCtasMovFull"_qs, u"tbCtasMovDetFull"_qs, u"tbCtasMovDep"_qs, u"tbCtasMovDepCierre"_qs,
          u"tbCtasMovIng"_qs, u"tbCtasMovNcr"_qs, u"tbCtasMovVal"_qs},
         movement},
        {{u"tbCtasMovRes"_qs}, {u"VAL_TIPO"_qs, u"Ingresos"_qs, u"Egresos"_qs, u"SALDO"_qs}},
        {{u"tbCtasMovValTipo"_qs}, {u"VAL_TIPO"_qs, u"IMPORTE"_qs}},
        {{u"tbCtaPrint"_qs}, {u"NRO_CTA"_qs, u"CUENTA"_qs, u"IMP_DESCUBIERTO"_qs, u"ImpDescubiertoLetras"_qs}},
        {{u"tbSaldosbyCtasTipo"_qs}, {u"CTA_ID"_qs, u"COD_CLI"_qs, u"RZ_SOC"_qs, u"SALDO"_qs}},
        {{u"tbCtasCbtesByCtaTipo"_qs}, {u"NRO_CTA"_qs, u"FEC_VENC"_qs, u"DiasVenc"_qs, u"TasaNominal"_qs}},
        {{u"tbMovStockVal"_qs}, {u"CANT_MOV"_qs, u"COD_ART"_qs, u"IMP_VALOR"_qs, u"FEC_EMISION"_qs}},
        {{u"tbStockMov"_qs}, {u"COD_ART"_qs, u"DEP_DSCR"_qs, u"CANT"_qs, u"IMP_VALOR"_qs}},
        {{u"tbVtasMercaderia"_qs}, {u"COD_ART"_qs, u"CANT_NETA"_qs, u"IMPORTE_NETO"_qs}},
        {{u"tbRepVentas"_qs, u"tbRepCompras"_qs}, book},
        {{u"tbIvaVentasTot"_qs, u"tbIvaComprasTot"_qs}, totals},
        {{u"tbLibroDiario"_qs, u"tbLibroDiarioBorrador"_qs}, journal},
        {{u"tbCblBalance"_qs}, {u"CBL_CODCTA"_qs, u"DEBE"_qs, u"HABER"_qs, u"SALDO"_qs}},
        {{u"tbEmpresa"_qs}, {u"RZ_SOC"_qs, u"CUIT"_qs, u"IVA_CLASIF"_qs, u"DOMICILIO"_qs, u"IMAGEN"_qs}},
        {{u"tbCliServiciosDet"_qs}, {u"CBTE_ID"_qs, u"RZ_SOC"_qs, u"CbteDscr"_qs, u"Cliente"_qs}},
    };
    for (const auto& group : groups) {
        for (const QString& name : group.dataSets) {
            SCOPED_TRACE(name.toStdString());
            TFBClientDataSet& dataSet = *mdr->DataSetByName(name);
            try {
                dataSet.Open();
            } catch (const Exception& error) {
                ADD_FAILURE() << error.message().toStdString();
                // A dataset that did not open has no columns worth checking, so the next one is
                // tried.
                continue;
            }
            // FindField gives null for an unknown column where FieldByName would raise, so all the
            // missing columns of a dataset are listed in one run.
            for (const QString& column : group.columns)
                EXPECT_NE(dataSet.FindField(column), nullptr) << column.toStdString();
            dataSet.Close();
        }
    }
}

TEST_F(MDRReports, TheSelectedRowsListSendsItsConditionEvenWithoutSelection)
{
    TVariables bag;
    try {
        mdr->RunSysReport(8, bag);
    } catch (const Exception&) {
        // the server may refuse a list without items; the request is what matters here
    }
    // The request is recorded before the server answers, so it can be checked whether or not the
    // run above ended in an exception.
    EXPECT_EQ(conditionsSent(u"prClientes"_qs), std::vector<QStringList>{{u"CLI.CLI_ID 12 ?"_qs}});
    EXPECT_FALSE(mdr->tbClientes->Active());
}

TEST_F(MDRReports, EverySelectedMemberGetsARecordOfItsOwnAndANumberWithoutRoutineDoesNothing)
{
    // The first member is named again at the end, to show that repeated entries are not merged and
    // that the order of the selection is kept.
    const VariantArray members{scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt(),
                               scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toInt(),
                               scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt()};
    TVariables bag;
    bag.SetValue(u"CLIENTES"_qs, Variant(members));
    QList<int> read;
    // The hook notes which member is loaded each time the record is opened; the report number
    // alone would be 9 all three times.
    mdr->tbCli_Ficha->AfterOpen = [&read](TClientDataSet& record) {
        read.append(record.FieldByName(u"CLI_ID"_qs)->AsInteger());
    };
    mdr->RunSysReport(9, bag);
    EXPECT_EQ(shown, (std::vector<int>{9, 9, 9}));
    EXPECT_EQ(read, (QList<int>{members[0].toInt(), members[1].toInt(), members[2].toInt()}));
    EXPECT_FALSE(mdr->tbCli_Ficha->Active());

    recorder->requests.clear();
    shown.clear();
    // These numbers leave no trace at all: nothing is requested and nothing is shown, even though
    // the bag still holds the selected members.
    for (int number : {3, 24})
        mdr->RunSysReport(number, bag);
    EXPECT_TRUE(recorder->requests.empty());
    EXPECT_TRUE(shown.empty());
}

// Without a default template the engine's error reaches the caller and
// the dataset is closed all the same.
TEST_F(MDRReports, AReportWithoutDefaultTemplateFailsWithTheEnginesErrorAndClosesItsDataSet)
{
    // Takes the default mark off the report's templates, which leaves the run without one to pick.
    exec(u"UPDATE REP_SYS_TPL SET DEFECTO = 'N' WHERE REP_SYS_ID = 21"_qs);
    TVariables bag;
    EXPECT_THROW(mdr->RunSysReport(21, bag), EReportError);
    EXPECT_FALSE(mdr->tbClientes->Active());
    // The dataset used to look up the template must be closed on the failing path as well, not
    // just the one with the data.
    EXPECT_FALSE(mdr->tbRepSysTpl->Active());
    EXPECT_TRUE(shown.empty());
}

TEST_F(MDRReports, ATemplateNamesTheReportOfItsFirstAssignment)
{
    const int listing = scalar(u"SELECT REP_TPL_ID FROM REP_SYS_TPL WHERE REP_SYS_ID = 2"_qs).toInt();
    EXPECT_EQ(mdr->GetRepSysIDByTpl(listing), 2);
    exec(u"INSERT INTO REP_TPL (TPL_NOMBRE) VALUES ('Suelta')"_qs);
    // A template just inserted has no assignment to a report, and the answer for that is -1.
    EXPECT_EQ(mdr->GetRepSysIDByTpl(scalar(u"SELECT MAX(REP_TPL_ID) FROM REP_TPL"_qs).toInt()), -1);

    QList<TReportDataLink*> links;
    EXPECT_TRUE(TMDR::IsDatasetListEmpty(&links));
    // A null list counts as empty, so callers need not test for it first.
    EXPECT_TRUE(TMDR::IsDatasetListEmpty(nullptr));
    mdr->AddDesignerDatasets(links, 111);
    QStringList names;
    for (TReportDataLink* link : links)
        names.append(link->UserName);
    EXPECT_EQ(names, (QStringList{u"dbResumenCta"_qs, u"dbResumenCtaDet"_qs}));
    // Emptied first so that the size checked below counts just the links added for number 0.
    links.clear();
    mdr->AddDesignerDatasets(links, 0);
    EXPECT_EQ(links.size(), 3);
}

// The calculated fields of one voucher, read from packets a test server gives.
class MDRVoucher : public MDRServer
{
protected:
    void SetUp() override
    {
        MDRServer::SetUp();
        // A failed assertion in the base SetUp only returns from that function, so the state is
        // tested here before mdr is used.
        if (HasFatalFailure())
            return;
        // These datasets now take their rows from the test server instead of the database, so each
        // test decides exactly what a voucher contains.
        for (TFBClientDataSet* dataSet : {mdr->tbCbte, mdr->tbCbteDst, mdr->tbCbtePie, mdr->tbCbteDet})
            dataSet->SetRemoteServer(&vouchers);
    }

    void voucher(int type, const char* amount, const char* discriminates)
    {
        // Assigning replaces the packet of an earlier case. It takes effect at the next open, so
        // this has to be called before OpenCbte. The id is fixed at 10, which is the one the tests
        // open.
        vouchers.packets[u"prCbte"_qs] =
            packet({{"CBTE_ID", ftInteger}, {"CBTETIPO_ID", ftInteger}, {"CBTE_PTOVTA", ftInteger},
                    {"CBTE_NRO", ftInteger}, {"IMPORTE", ftCurrency}, {"DISCRIMINA_IVA", ftString}},
                   {{10, type, 3, 125, money(amount), QString::fromLatin1(discriminates)}});
    }
    void origin(std::initializer_list<VariantArray> rows)
    {
        // With no rows the packet still declares its fields, which stands for a voucher without an
        // origin.
        vouchers.packets[u"prCbteDst"_qs] =
            packet({{"CBTE_ID", ftInteger}, {"CBTE_PTOVTA", ftInteger}, {"CBTE_NRO", ftInteger}}, rows);
    }
    QString field(TFBClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name))->AsString();
    }

    // The datasets are given its address, so it has to stay alive for as long as they are used.
    PacketServer vouchers;
};

TEST_F(MDRVoucher, TheVoucherShowsItsNumberOriginAndAmountInWords)
{
    // Type 3 shows its origin padded to four and eight digits, so 3 and 125 become
    // "0003-00000125", and zeros when there is no origin. Type 1 shows nothing, even though an
    // origin row is available.
    const struct
    {
        int type;
        std::initializer_list<VariantArray> origins;
        const char* expected;
    } cases[] = {
        {3, {}, "0000-00000000"},
        {3, {{4, 3, 125}}, "0003-00000125"},
        {1, {{4, 3, 125}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        voucher(c.type, "1234.56", "N");
        origin(c.origins);
        mdr->OpenCbte(10);
        EXPECT_EQ(field(mdr->tbCbte, "CbteOrigNro"), QString::fromLatin1(c.expected));
        EXPECT_EQ(field(mdr->tbCbte, "PtoVta"), u"0003"_qs);
        EXPECT_EQ(field(mdr->tbCbte, "CbteNro"), u"00000125"_qs);
        // The whole part is spelled out and the cents stay as a fraction: 1234.56 ends in "con
        // 56/100".
        EXPECT_EQ(field(mdr->tbCbte, "ImporteLetras"), u"mil doscientos treinta y cuatro con 56/100 ctvos.-"_qs);
        // The origin is read while the voucher opens, and its dataset is closed again before
        // OpenCbte returns.
        EXPECT_FALSE(mdr->tbCbteDst->Active());
        mdr->CloseCbte();
    }
}

// A perception row shows its tax, an A voucher the taxable base, any other the amount.
TEST_F(MDRVoucher, TheFooterTotalDependsOnTheRowAndTheVoucherLetter)
{
    // Within each row the three amounts differ, so taking the total from the wrong field is
    // noticed: 35 is the tax of the first row, and the second offers 1210, 1000 and 210.
    const Variant footer = packet({{"CBTEPIE_ID", ftInteger}, {"NRO_ORDEN", ftInteger}, {"BZO_ID", ftInteger},
                                   {"IMPORTE", ftCurrency}, {"BASE_IMPONIBLE", ftCurrency},
                                   {"MONTO_IMPTO", ftCurrency}},
                                  {{1, 1, 17, money("30"), money("1000"), money("35")},
                                   {2, 2, 5, money("1210"), money("1000"), money("210")}});
    const struct
    {
        const char* discriminates;
        const char* perception;
        const char* other;
    } cases[] = {{"S", "35", "1000"}, {"N", "35", "1210"}};
    // The perception row gives 35 in both cases, while the other row changes from the base of 1000
    // with "S" to the amount of 1210 with "N".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.discriminates);
        voucher(1, "1210", c.discriminates);
        vouchers.packets[u"prCbtePie"_qs] = footer;
        // The voucher is opened before its footer because the total of the second row depends on
        // the voucher's DISCRIMINA_IVA.
        mdr->OpenCbte(10);
        mdr->OpenCbtePie(10);
        ASSERT_EQ(mdr->tbCbtePie->RecordCount(), 2);
        mdr->tbCbtePie->First();
        EXPECT_EQ(mdr->tbCbtePie->FieldByName(u"Total"_qs)->AsCurrency(), Currency::parse(QString::fromLatin1(c.perception)));
        mdr->tbCbtePie->Next();
        EXPECT_EQ(mdr->tbCbtePie->FieldByName(u"Total"_qs)->AsCurrency(), Currency::parse(QString::fromLatin1(c.other)));
        mdr->CloseCbtePie();
        mdr->CloseCbte();
    }
}

// The subtotal row 0 repeating the total row -100 is printed once.
TEST_F(MDRVoucher, AFooterRowZeroThatRepeatsTheTotalIsDroppedFromTheClientCopy)
{
    // Row 0 goes only when a total row exists and the amounts are equal: 500 against 500 leaves
    // one row, a difference of one cent keeps both, and a lone row 0 stays even though it is also
    // 500.
    const struct
    {
        const char* zero;
        bool withTotal;
        int rows;
    } cases[] = {{"500", true, 1}, {"499.99", true, 2}, {"500", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zero);
        voucher(1, "500", "N");
        if (c.withTotal)
            vouchers.packets[u"prCbtePie"_qs] =
                packet({{"CBTEPIE_ID", ftInteger}, {"NRO_ORDEN", ftInteger}, {"IMPORTE", ftCurrency}},
                       {{1, -100, money("500")}, {2, 0, money(c.zero)}});
        else
            vouchers.packets[u"prCbtePie"_qs] =
                packet({{"CBTEPIE_ID", ftInteger}, {"NRO_ORDEN", ftInteger}, {"IMPORTE", ftCurrency}},
                       {{2, 0, money(c.zero)}});
        mdr->OpenCbtePie(10);
        EXPECT_EQ(mdr->tbCbtePie->RecordCount(), c.rows);
        // Dropping the row must not leave a pending deletion behind in the change log.
        EXPECT_EQ(mdr->tbCbtePie->ChangeCount(), 0);
        mdr->CloseCbtePie();
    }
}

// A line without quantity has no unit amount instead of failing.
TEST_F(MDRVoucher, TheUnitAmountOfALineWithoutQuantityStaysEmpty)
{
    // The first line gives 10 / 4 = 2.5. The second has quantity 0, where dividing is impossible,
    // so the unit amount must be null and not zero.
    vouchers.packets[u"prCbteDet"_qs] =
        packet({{"CBTEDET_ID", ftInteger}, {"CANT", ftCurrency}, {"IMPORTE", ftCurrency}},
               {{1, money("4"), money("10")}, {2, money("0"), money("10")}});
    mdr->OpenCbteDet(10);
    EXPECT_EQ(mdr->tbCbteDet->FieldByName(u"ImpUnitario"_qs)->AsCurrency(), Currency::parse(u"2.5"));
    mdr->tbCbteDet->Next();
    EXPECT_TRUE(mdr->tbCbteDet->FieldByName(u"ImpUnitario"_qs)->IsNull());
    mdr->CloseCbteDet();
}

} // namespace MDRTest

/*
 * Runs the stock, supplier, VAT and accounting reports by number and compares the request each one
 * sends, the variables it prints and whether its datasets are closed afterwards. A run leaves its
 * requests in the recorder, its number in the shown list and its printed values in variables. For
 * the VAT books a server placed in front of the usual one answers with columns that depend on the
 * process asked for. Every test ends its runs with the same check that nothing stayed open, or
 * makes that check after each run.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "MDRReportsFixture.h"
#include "common/Exceptions.h"
#include "common/Variables.h"
#include "qntrcli/core/qnSessions.h"
#include "report/ReportDataLink.h"

namespace MDRStockBookReportsTest {

using namespace MDRTest;

class MDRStockBookReports : public MDRModulesServer
{
protected:
    static inline const Variant March1{TDateTime::encodeDate(2026, 3, 1)};
    static inline const Variant March31{TDateTime::encodeDate(2026, 3, 31)};
    // Built from the two dates above, so it has to stay below them: these members are initialised
    // in the order they are written.
    static inline const QString Range = u"[%1,%2]"_qs.arg(March1.toString(), March31.toString());

    // Every report dataset of these routines is closed.
    void expectAllClosed()
    {
        // Each name is looked up and used at once, so it must exist in the module. A dataset used
        // by a new report is covered only when its name is added here.
        for (const char* name :
             {"tbMovStockVal", "tbVtasMercaderia", "tbStockVal", "tbStockMov", "tbProvPagosDet", "tbProvPagosDetFF",
              "tbProvPagosDetSS", "tbAfipOper", "tbUifRos", "tbRepVentas", "tbRepCompras", "tbIvaVentasTot",
              "tbIvaComprasTot", "tbLibroDiario", "tbCblAsiGrpDet", "tbLibroDiarioBorrador", "tbCblBalance"})
            EXPECT_FALSE(mdr->DataSetByName(QString::fromLatin1(name))->Active()) << name;
    }
};

// What each report asks of the server for a bag with the usual filters.
TEST_F(MDRStockBookReports, EachReportSendsItsParametersConditionsAndOrder)
{
    // One bag serves all the reports, and each takes the variables it knows. The period is there
    // under both pairs of names because some routines read FEC_DESDE and FEC_HASTA and others
    // FEC_INI and FEC_FIN.
    const Bag bag{{u"FEC_DESDE"_qs, March1}, {u"FEC_HASTA"_qs, March31}, {u"FEC_INI"_qs, March1},
                  {u"FEC_FIN"_qs, March31},  {u"CBL_EJER_ID"_qs, 3},       {u"NRO_NIVEL"_qs, 2},
                  {u"PRC_ID"_qs, 0},         {u"CBL_ASI_GRP_TYPE_ID"_qs, 4}, {u"CBL_EJER_DSCR"_qs, u"Ejercicio 2026"_qs}};
    const QString from = March1.toString();
    const QString to = March31.toString();
    // Report 41 sends the user of the session, which is not in the bag.
    const QString user = QString::number(::UserSession().UsrID);
    // Parameters are checked one by one, so one that is not listed goes unnoticed; conditions and
    // orders are compared whole, and an empty list means that none may be sent. Report 40 sends
    // both dates as one range, while 42 and 75 send only the last day.
    const struct
    {
        int report;
        QString provider;
        QList<std::pair<const char*, QString>> params;
        QStringList conditions;
        QStringList orders;
    } cases[] = {
        {40,
         u"prMovStockVal"_qs,
         {},
         {u"VW_CBTES.CBTE_EST_ID 2 0"_qs, u"VW_CBTES.FEC_EMISION 11 "_qs + Range, u"STOCKMOV.CANT_MOV 4 0"_qs,
          u"VW_CBTES.CBTEDEF_ID 2 71"_qs},
         {u"VW_CBTES.FEC_EMISION"_qs}},
        {41, u"prVtasMercaderia"_qs, {{"FEC_INI", from}, {"FEC_FIN", to}, {"USR_ID", user}}, {}, {}},
        {42, u"prStockVal"_qs, {}, {u"STOCKVAL.SALDO 3 0"_qs, u"STOCKVAL.FECHA 6 "_qs + to}, {u"ARTICULOS.DESCRIPCION"_qs}},
        {75, u"prStockMov"_qs, {{"FEC_FIN", to}}, {}, {}},
        {103, u"prProvPagosDet"_qs, {{"FEC_INI", from}, {"FEC_FIN", to}}, {}, {}},
        {104, u"prProvPagosDetFF"_qs, {{"FEC_INI", from}, {"FEC_FIN", to}}, {}, {}},
        {105, u"prProvPagosDetSS"_qs, {{"FEC_INI", from}, {"FEC_FIN", to}}, {}, {}},
        {82, u"prAfipOper"_qs, {{"FEC_INI", from}, {"FEC_FIN", to}}, {}, {}},
        {83, u"prUifConsultaRos"_qs, {{"FEC_INI", from}, {"FEC_FIN", to}}, {}, {}},
        {67,
         u"prLibroDiario"_qs,
         {{"FEC_INI", from}, {"FEC_FIN", to}, {"EJERCICIO", u"3"_qs}},
         {u"CBL_ASIENTO.CBL_ASI_EST_ID 1 1"_qs},
         {}},
        {110, u"prLibroDiarioBorrador"_qs, {{"CBL_EJER_ID", u"3"_qs}, {"FEC_INI", from}, {"FEC_FIN", to}}, {}, {}},
        {112,
         u"prCblBalance"_qs,
         {{"CBL_EJER_ID", u"3"_qs}, {"FEC_INI", from}, {"FEC_FIN", to}, {"NRO_NIVEL", u"2"_qs}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        recorder->requests.clear();
        shown.clear();
        try {
            run(c.report, bag);
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
            // Without a finished run there is no request worth checking, so the next report
            // follows.
            continue;
        }
        const auto* sent = request(c.provider);
        // Ends the test when the provider was never asked, as the lines below read through the
        // pointer.
        ASSERT_NE(sent, nullptr);
        for (const auto& [name, value] : c.params)
            EXPECT_EQ(param(sent->params, name), value) << name;
        EXPECT_EQ(describeConditions(sent->envelope[2]), c.conditions);
        EXPECT_EQ(orders(*sent), c.orders);
        EXPECT_EQ(shown, std::vector<int>{c.report});
        expectAllClosed();
    }
    // The journal books print their period.
    for (const int book : {67, 110}) {
        run(book, bag);
        EXPECT_EQ(variables.value(u"FEC_INI"_qs).toString(), from) << book;
        EXPECT_EQ(variables.value(u"FEC_FIN"_qs).toString(), to) << book;
    }
    // The trial balance prints its period and fiscal year.
    run(112, bag);
    // The same dates as in the journal books, but printed under other names, which the template of
    // this report relies on.
    EXPECT_EQ(variables.value(u"FEC_DESDE"_qs).toString(), from);
    EXPECT_EQ(variables.value(u"FEC_HASTA"_qs).toString(), to);
    EXPECT_EQ(variables.value(u"CBL_EJER_DSCR"_qs).toString(), u"Ejercicio 2026"_qs);
}

// The grouped entries come from the accounting module, asked with their four
// parameters, and print.
TEST_F(MDRStockBookReports, GroupedEntriesAskTheAccountingModule)
{
    const Bag bag{{u"FEC_INI"_qs, March1}, {u"FEC_FIN"_qs, March31}, {u"CBL_EJER_ID"_qs, 3},
                  {u"CBL_ASI_GRP_TYPE_ID"_qs, 4}};
    run(108, bag);
    EXPECT_EQ(shown, std::vector<int>{108});
    // The request shows up in the same recorder although another module sends it.
    const auto* sent = request(u"prCblAsiAgrupDet"_qs);
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(param(sent->params, "CBL_ASI_GRP_TYPE_ID"), u"4"_qs);
    EXPECT_EQ(param(sent->params, "CBL_EJER_ID"), u"3"_qs);
    expectAllClosed();
}

// Answers the book's request with the columns of the process it names,
// after the recorder logged it.
class ProcessBooks : public RecordingServer
{
public:
    // The base is constructed before m_ignored, so at that point it can take the address but must
    // not use the list yet.
    ProcessBooks(IAppServer& recorded, QHash<int, Variant> layouts)
        : RecordingServer(recorded, &m_ignored), m_layouts(std::move(layouts))
    {
    }

    Variant AS_GetRecords(const QString& providerName, int count, int& recsOut, int options,
                          const QString& commandText, Variant& params, Variant& ownerData) override
    {
        // Passes the call on so that the recorder behind it logs the request, then drops that
        // reply. The base's own log goes to m_ignored, which nobody reads.
        RecordingServer::AS_GetRecords(providerName, count, recsOut, options, commandText, params, ownerData);
        recsOut = 0;
        // A process without a layout gives an empty value, and so does a request that names no
        // process.
        for (const Variant& item : params.array())
            if (item[0].toString() == u"PRC_ID"_qs)
                return m_layouts.value(item[1].toInt());
        return {};
    }

private:
    std::vector<Request> m_ignored;
    QHash<int, Variant> m_layouts;
};

// Each process lays its VAT book out its own way: the report reads the
// columns of the process's book, and the book's totals come with it.
TEST_F(MDRStockBookReports, VatBooksShowEachProcessWithItsOwnColumns)
{
    for (const int report : {84, 85}) {
        SCOPED_TRACE(report);
        // 84 is the sales book and 85 the purchases book; the two differ in link, dataset and
        // totals provider.
        const bool sales = report == 84;
        TReportDataLink* link = mdr->FindDataLink(sales ? u"dbRepVentas"_qs : u"dbRepCompras"_qs);
        ASSERT_NE(link, nullptr);
        TFBClientDataSet& book = *qobject_cast<TFBClientDataSet*>(link->DataSet.data());
        // The usual server is kept to be put back after the loop: books lives only for one pass,
        // and the dataset must not point to it any longer than that.
        IAppServer* kept = book.RemoteServer();
        // Both layouts share CBTE_ID and differ in their second column, which is how the checks
        // below tell them apart.
        ProcessBooks books(*kept, {{201, packet({{"CBTE_ID", ftInteger}, {"NETO_GRAVADO", ftFloat}}, {{1, 100.0}})},
                                   {202, packet({{"CBTE_ID", ftInteger}, {"PERCEPCION_IIBB", ftFloat}}, {{2, 5.0}})}});
        book.SetRemoteServer(&books);
        // The second process runs on the same link as the first, so NETO_GRAVADO must be gone from
        // its field names after 202: they have to be replaced, not added to.
        for (const int process : {201, 202}) {
            recorder->requests.clear();
            shown.clear();
            run(report, {{u"FEC_DESDE"_qs, March1}, {u"FEC_HASTA"_qs, March31}, {u"PRC_ID"_qs, process}});
            EXPECT_EQ(shown, std::vector<int>{report});
            EXPECT_EQ(link->FieldNames.contains(u"NETO_GRAVADO"_qs), process == 201);
            EXPECT_EQ(link->FieldNames.contains(u"PERCEPCION_IIBB"_qs), process == 202);
            const auto* totals = request(sales ? u"prIvaVentasTot"_qs : u"prIvaComprasTot"_qs);
            ASSERT_NE(totals, nullptr);
            EXPECT_EQ(param(totals->params, "FEC_FIN"), March31.toString());
            // The purchase totals are asked for the process, 201 or 202; the sales totals are
            // asked without it.
            EXPECT_EQ(param(totals->params, "PRC_ID"), sales ? u"-"_qs : QString::number(process));
            expectAllClosed();
        }
        book.SetRemoteServer(kept);
    }
}

// A bag without the variables the routines read still reaches the server
// and leaves every dataset closed, also when the server refuses.
TEST_F(MDRStockBookReports, AnEmptyBagLeavesEveryDatasetClosed)
{
    // Covers the reports of the tests above, including those whose dataset belongs to a process or
    // to the accounting module.
    for (const int report : {40, 41, 42, 75, 82, 83, 84, 85, 103, 104, 105, 67, 108, 110, 112}) {
        SCOPED_TRACE(report);
        // Both endings are accepted, a report or a refusal, as only the closed datasets matter
        // here. An exception of another kind still fails the test.
        try {
            run(report, {});
        } catch (const Exception&) {
        }
        expectAllClosed();
    }
}

} // namespace MDRStockBookReportsTest

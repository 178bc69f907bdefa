#include "qntrcli/datamodules/uMDR.h"

#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/SysReportFilters.h"
#include "report/ReportDataLink.h"

#include <QList>

// The system reports of stock, purchases, taxes and accounting: most only
// pass the period to a server query; the VAT books also read the columns of
// the process's book again, since each process lays its book out its own way.
namespace MDRStockBookReportsUnit {

using namespace MDRSysReportsUnit;

constexpr int StockCountVoucher = 71;
constexpr int PostedEntry = 1;

void setDateParam(TFBClientDataSet& dataSet, const QString& param, const TVariables& vars, const char* name)
{
    dataSet.Params().ParamByName(param).SetAsDateTime(date(vars, name));
}

void setIntegerParam(TFBClientDataSet& dataSet, const QString& param, const TVariables& vars, const char* name)
{
    dataSet.Params().ParamByName(param).SetAsInteger(integer(vars, name));
}

// FEC_INI and FEC_FIN of the dataset from the list's period.
void setPeriodParams(TFBClientDataSet& dataSet, const TVariables& vars)
{
    setDateParam(dataSet, u"FEC_INI"_qs, vars, "FEC_DESDE");
    setDateParam(dataSet, u"FEC_FIN"_qs, vars, "FEC_HASTA");
}

// The accounting books read the fiscal year and the period as FEC_INI, FEC_FIN.
void setBookParams(TFBClientDataSet& dataSet, const QString& yearParam, const TVariables& vars)
{
    setIntegerParam(dataSet, yearParam, vars, "CBL_EJER_ID");
    setDateParam(dataSet, u"FEC_INI"_qs, vars, "FEC_INI");
    setDateParam(dataSet, u"FEC_FIN"_qs, vars, "FEC_FIN");
}

} // namespace MDRStockBookReportsUnit

// 40: the outgoing quantities of the period's vouchers, valued, leaving out
// the annulled vouchers and the stock counts (definition 71).
void TMDR::openValuedStockMovements(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    TFBClientDataSet& movements = *DataSetByName(u"tbMovStockVal"_qs);
    const ClosedAfter closed(movements);
    reset(movements);
    movements.AddCondition(u"VW_CBTES.CBTE_EST_ID"_qs, 0, coNotEqual, WhenGiven);
    movements.AddCondition(u"VW_CBTES.FEC_EMISION"_qs, period(Vars), coBetween, WhenGiven);
    movements.AddCondition(u"STOCKMOV.CANT_MOV"_qs, 0, coLess, WhenGiven);
    movements.AddCondition(u"VW_CBTES.CBTEDEF_ID"_qs, StockCountVoucher, coNotEqual, WhenGiven);
    movements.AddOrderBy(u"VW_CBTES.FEC_EMISION"_qs, false);
    movements.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 41: the clerk's sales of goods; the two dates go as the caller gave them.
void TMDR::openGoodsSold(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    TFBClientDataSet& sales = *DataSetByName(u"tbVtasMercaderia"_qs);
    const ClosedAfter closed(sales);
    reset(sales);
    sales.Params().ParamByName(u"FEC_INI"_qs).SetValue(given(Vars, "FEC_DESDE"));
    sales.Params().ParamByName(u"FEC_FIN"_qs).SetValue(given(Vars, "FEC_HASTA"));
    sales.Params().ParamByName(u"USR_ID"_qs).SetAsInteger(::UserSession().UsrID);
    sales.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 42: the articles with stock at FEC_HASTA, valued, by description.
void TMDR::openStockValuation(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    TFBClientDataSet& valuation = *DataSetByName(u"tbStockVal"_qs);
    const ClosedAfter closed(valuation);
    reset(valuation);
    valuation.AddCondition(u"STOCKVAL.SALDO"_qs, 0, coGreater, WhenGiven);
    valuation.AddCondition(u"STOCKVAL.FECHA"_qs, date(Vars, "FEC_HASTA"), coLessOrEqual, WhenGiven);
    valuation.AddOrderBy(u"ARTICULOS.DESCRIPCION"_qs, false);
    valuation.Open();
    showSysReport(RepSysID, Vars, {u"FEC_HASTA"_qs});
}

// 75: stock per article and deposit at FEC_HASTA.
void TMDR::openStockAtDate(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    TFBClientDataSet& stock = *DataSetByName(u"tbStockMov"_qs);
    const ClosedAfter closed(stock);
    reset(stock);
    setDateParam(stock, u"FEC_FIN"_qs, Vars, "FEC_HASTA");
    stock.Open();
    showSysReport(RepSysID, Vars, {u"FEC_HASTA"_qs});
}

// 103-105 the payments to providers, 82 the tax agency's operations and 83
// the anti-money-laundering list: each a period on its own dataset.
void TMDR::openPeriodList(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    static const QHash<int, QString> dataSets{
        {103, u"tbProvPagosDet"_qs}, {104, u"tbProvPagosDetFF"_qs}, {105, u"tbProvPagosDetSS"_qs},
        {82, u"tbAfipOper"_qs},      {83, u"tbUifRos"_qs},
    };
    TFBClientDataSet& list = *DataSetByName(dataSets.value(RepSysID));
    const ClosedAfter closed(list);
    reset(list);
    setPeriodParams(list, Vars);
    list.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 84 sales and 85 purchases: the book of the process with the columns of
// its own query, and the book's totals.
void TMDR::openVatBook(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    const bool sales = RepSysID == 84;
    TReportDataLink* link = FindDataLink(sales ? u"dbRepVentas"_qs : u"dbRepCompras"_qs);
    TFBClientDataSet& book = *qobject_cast<TFBClientDataSet*>(link->DataSet.data());
    TFBClientDataSet& salesTotals = *DataSetByName(u"tbIvaVentasTot"_qs);
    TFBClientDataSet& purchaseTotals = *DataSetByName(u"tbIvaComprasTot"_qs);
    const ClosedAfter bookClosed(book);
    const ClosedAfter salesTotalsClosed(salesTotals);
    const ClosedAfter purchaseTotalsClosed(purchaseTotals);
    reset(book);
    setPeriodParams(book, Vars);
    setIntegerParam(book, u"PRC_ID"_qs, Vars, "PRC_ID");
    RefreshReportDatasets({link});
    TFBClientDataSet& totals = sales ? salesTotals : purchaseTotals;
    totals.Close();
    setPeriodParams(totals, Vars);
    if (!sales)
        setIntegerParam(totals, u"PRC_ID"_qs, Vars, "PRC_ID");
    totals.Open();
    showSysReport(RepSysID, Vars, Period);
}

// 67: the posted entries of the fiscal year's period.
void TMDR::openJournalBook(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    TFBClientDataSet& journal = *DataSetByName(u"tbLibroDiario"_qs);
    const ClosedAfter closed(journal);
    reset(journal);
    setBookParams(journal, u"EJERCICIO"_qs, Vars);
    journal.AddCondition(u"CBL_ASIENTO.CBL_ASI_EST_ID"_qs, PostedEntry, coEqual, WhenGiven);
    journal.Open();
    showSysReport(RepSysID, Vars, {u"FEC_INI"_qs, u"FEC_FIN"_qs});
}

// 108 the grouped entries of a group type, 110 the draft journal book and
// 112 the trial balance down to an account level.
void TMDR::openAccountingBook(int RepSysID, const TVariables& Vars)
{
    using namespace MDRStockBookReportsUnit;
    struct Book
    {
        const char16_t* dataSet;
        const char* extraParam; // besides the year and the period
    };
    static const QHash<int, Book> books{
        {108, {u"tbCblAsiGrpDet", "CBL_ASI_GRP_TYPE_ID"}},
        {110, {u"tbLibroDiarioBorrador", nullptr}},
        {112, {u"tbCblBalance", "NRO_NIVEL"}},
    };
    const Book book = books.value(RepSysID);
    TFBClientDataSet& lines = *DataSetByName(QString::fromUtf16(book.dataSet));
    const ClosedAfter closed(lines);
    reset(lines);
    setBookParams(lines, u"CBL_EJER_ID"_qs, Vars);
    if (book.extraParam)
        setIntegerParam(lines, QString::fromLatin1(book.extraParam), Vars, book.extraParam);
    lines.Open();
    if (RepSysID == 110) {
        showSysReport(RepSysID, Vars, {u"FEC_INI"_qs, u"FEC_FIN"_qs});
        return;
    }
    if (RepSysID != 112) {
        showSysReport(RepSysID, Vars, {});
        return;
    }
    showSysReport(RepSysID, {{u"FEC_DESDE"_qs, given(Vars, "FEC_INI")},
                             {u"FEC_HASTA"_qs, given(Vars, "FEC_FIN")},
                             {u"CBL_EJER_DSCR"_qs, given(Vars, "CBL_EJER_DSCR")}});
}

/*
 * Lists what an account has available by type of value, with a count and a total below. OpenData
 * works out the cash from the holdings the server reports, then opens the provider's rows, and
 * adds a cash row in memory when there is cash but no row for it. ValTipoID tells which type the
 * current row is.
 */
#include "qntrcli/treasury/uFrameValTiposSaldos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "packet/PacketCodec.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "vcl/grid/GridTableView.h"

#include <QToolBar>

namespace FrameValTiposSaldosUnit {

constexpr int Cash = 1;

// The cash among the holdings the server reports: the rows of value type 1.
Currency cashOf(const Variant& Packet)
{
    // A reply that is not a packet counts as no cash.
    if (Packet.type() != VarType::Bytes)
        return Currency();
    const DataPacket holdings = decodePacket(Packet.toBytes());
    const RecordStore& store = holdings.levels[0].store;
    const int kind = store.indexOf(QStringLiteral("VAL_TIPO_ID"));
    const int amount = store.indexOf(QStringLiteral("IMPORTE"));
    Currency cash;
    // Without either column the result stays 0, and OpenData then adds no row.
    if (kind < 0 || amount < 0)
        return cash;
    // Several cash rows add up: (1, 100.00), (2, 50.00) and (1, 25.50) give 125.50.
    for (int row = 0; row < store.rowCount(); ++row)
        if (store.value(RecordStore::RowId(row), kind).toInt() == Cash)
            cash += store.value(RecordStore::RowId(row), amount).toCurrency();
    return cash;
}

} // namespace FrameValTiposSaldosUnit

TfrmValTiposSaldos::TfrmValTiposSaldos(QWidget* parent)
    : TfrmData(parent)
    , tbCtasMovByTipo(new TFBClientDataSet(this))
    , dsCtasMovByTipo(new TDataSource(this))
{
    tbCtasMovByTipo->setObjectName(QStringLiteral("tbCtasMovByTipo"));
    // The TMDQ module must exist before this frame is created, since its connection is taken here.
    tbCtasMovByTipo->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCtasMovByTipo->SetProviderName(QStringLiteral("prCtasMovByTipo"));
    tbCtasMovByTipo->SetFetchOnDemand(false);
    // OpenData finds these parameters by name, so the names must stay the same in both places.
    tbCtasMovByTipo->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    tbCtasMovByTipo->Params().CreateParam(ftDate, QStringLiteral("FEC_INI"), TParamType::Input);
    tbCtasMovByTipo->Params().CreateParam(ftDate, QStringLiteral("FEC_FIN"), TParamType::Input);
    dsCtasMovByTipo->SetDataSet(tbCtasMovByTipo);
    barData()->hide();
    grdData()->SetDataSource(dsCtasMovByTipo);
    GridColumn kind;
    kind.fieldName = QStringLiteral("VAL_TIPO");
    kind.caption = QStringLiteral("Valor");
    kind.footerSummary = TcxSummaryKind::skCount;
    GridColumn amount;
    amount.fieldName = QStringLiteral("IMPORTE");
    amount.caption = QStringLiteral("Total Disponible");
    amount.footerSummary = TcxSummaryKind::skSum;
    amount.footerFormat = QStringLiteral("#,##0.00");
    grdData()->SetColumns({kind, amount});
    grdData()->SetFooterVisible(true);
}

void TfrmValTiposSaldos::OpenData(int Account, TDateTime From, TDateTime To)
{
    using namespace FrameValTiposSaldosUnit;
    CtaID = Account;
    FecIni = From;
    FecFin = To;
    TFBClientDataSet& rows = *tbCtasMovByTipo;
    // The parameters take effect at the next Open, so the rows of the previous account are closed
    // first.
    rows.Close();
    rows.Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CtaID);
    rows.Params().ParamByName(QStringLiteral("FEC_INI")).SetValue(FecIni);
    rows.Params().ParamByName(QStringLiteral("FEC_FIN")).SetValue(FecFin);
    rows.ClearConditions();
    // The cash is asked for by the end date alone, while the rows below also depend on the start
    // date. If this call throws, the list stays closed instead of showing rows without their cash.
    Efectivo = cashOf(TCustomDM::Find<TMDQ>()->GetValTiposSaldos(CtaID, FecFin));
    rows.Open();
    // Nothing is added when the cash is 0 or a cash row is already there, whose amount then stays
    // as it came. With cash of 500.00 and rows of types 2 and 3 only, a third row "Efectivo" with
    // 500.00 follows, and the footer counts 3.
    if (Efectivo == Currency() || rows.Locate(QStringLiteral("VAL_TIPO_ID"), Cash))
        return;
    // Cash the server reports without a cash row: listed as such, with no
    // temporary key, since it is never saved.
    rows.SetNegativeKeys(false);
    // Read-only fields would refuse the values assigned below.
    for (const char* name : {"VAL_TIPO_ID", "VAL_TIPO", "IMPORTE"})
        rows.FieldByName(QString::fromLatin1(name))->SetReadOnly(false);
    rows.Append();
    rows.FieldByName(QStringLiteral("VAL_TIPO_ID"))->SetAsInteger(Cash);
    rows.FieldByName(QStringLiteral("VAL_TIPO"))->SetAsString(QStringLiteral("Efectivo"));
    rows.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Efectivo);
    rows.Post();
    // Makes the added row part of the loaded data, so it does not remain as a pending insertion.
    rows.MergeChangeLog();
    // Append left the cursor on the new row; ValTipoID would otherwise report cash from the start.
    rows.First();
}

void TfrmValTiposSaldos::CloseData()
{
    tbCtasMovByTipo->Close();
}

int TfrmValTiposSaldos::ValTipoID()
{
    // 0 stands for "no row", so this may be asked before OpenData, after CloseData or on an empty
    // list.
    if (!tbCtasMovByTipo->Active() || tbCtasMovByTipo->IsEmpty())
        return 0;
    return tbCtasMovByTipo->FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger();
}

#include "moc_uFrameValTiposSaldos.cpp"

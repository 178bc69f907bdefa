/*
 * Collects received cheques held in a cash account: the user picks the account, marks cheques in
 * the grid, and the total that Lists reports becomes the voucher's amount. A new account or
 * voucher date reads the cheques again, a changed mark does not, and all of them end in
 * BuildCbtePie, which writes both the footer and IMPORTE. When applying, the cheque rows travel
 * with the voucher as its extra data. The voucher sits in the shared tbCbteCaja dataset, which
 * BeforeShow opens afresh and AfterShow closes.
 */
#include "qntrcli/treasury/uBcoChqTerceroCobro.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>

namespace BcoChqTerceroCobroUnit {

constexpr int ChequeCollectionPrc = 45;
constexpr int CashRoot = 1;
constexpr int ReceivedCheque = 2;
constexpr int Equal = 1;

} // namespace BcoChqTerceroCobroUnit

TdlgBcoChqTerceroCobro::TdlgBcoChqTerceroCobro(QWidget* owner)
    : TdlgCustomCbteInt(owner)
    , Lists(*this)
{
    using namespace BcoChqTerceroCobroUnit;
    using namespace BoundControls;
    frmCtaCaja = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaCaja"), pnlCbteHeader);
    // The first label found in the account frame is taken as its caption; a frame without one is
    // left alone.
    if (auto* label = frmCtaCaja->findChild<TLabel*>())
        label->setText(QStringLiteral("Caja :"));
    lyCbteHeader->addWidget(frmCtaCaja, 1, 0, 1, 4);
    dsValCtasMov = SourceOf(*this, QStringLiteral("dsValCtasMov"), Lists.tbValCtasMov);
    tvValCtasMov = CreateComponent<GridTableView>(QStringLiteral("tvValCtasMov"), ClientArea());
    tvValCtasMov->SetDataSource(dsValCtasMov);
    tvValCtasMov->SetColumns({CaptionedColumn("FEC_MOV", "Fecha Mov."), CaptionedColumn("Valor"),
                              CaptionedColumn("IMPORTE", "Importe"), CaptionedColumn("FECHA", "Fecha Cobro"),
                              CaptionedColumn("SELEC", "Selec.", true, true)});
    tvValCtasMov->SetColumnAutoWidth(true);
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, tvValCtasMov, 3);
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbteCajaPie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetHeaderVisible(false);
    tvCbtePie->SetColumnAutoWidth(true);
}

void TdlgBcoChqTerceroCobro::SetParams(const Variant& Params)
{
    TdlgCustomCbteInt::SetParams(Params);
    PrcID = BcoChqTerceroCobroUnit::ChequeCollectionPrc;
}

void TdlgBcoChqTerceroCobro::FormCreate()
{
    TdlgCustomCbteInt::FormCreate();
    // Set here as well as in SetParams, each time after the base call, so the process is 45 in
    // whichever order the two run.
    PrcID = BcoChqTerceroCobroUnit::ChequeCollectionPrc;
    SetDataSet(MDC().tbCbteCaja);
    frmCtaCaja->SetCtaTipoFilter(BcoChqTerceroCobroUnit::CashRoot);
    frmCtaCaja->OnChange = [this](TfrmPicker& Sender, bool Found) { cajaChange(Sender, Found); };
    Lists.OnChanged = [this] { chequeChanged(); };
    WireGridMouse(*tvValCtasMov, [this] {
        // A mouse event can come while the list holds no cheques, and then there is no current row
        // to show.
        if (!Lists.tbValCtasMov->IsEmpty())
            ShowValorFromDataSet(*Lists.tbValCtasMov);
    });
    // Blue italics mark the cheques that are not yet due on the voucher's date. The test gets the
    // row handed to the callback, so the style follows that row's own due date.
    tvValCtasMov->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (IsAnticipado(Row)) {
            Style.italic = true;
            Style.textColor = QColor(Qt::blue);
        }
    });
    // A new date reads the box's cheques again.
    dsCbteHeader->OnDataChange = [this](TDataSource&, TField* Changed) {
        // BuildCbtePie writes IMPORTE to this same dataset, which raises further data changes.
        // Reacting only to FEC_EMISION keeps the handler from calling itself without end, and the
        // null test covers changes that concern no single field.
        if (Changed && Changed->FieldName() == u"FEC_EMISION" && !Changed->IsNull() && frmCtaCaja->CtaID() > 0) {
            LoadCheques();
            BuildCbtePie();
        }
    };
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie);
}

TDateTime TdlgBcoChqTerceroCobro::fecEmision() const
{
    // The grid may ask for a cell's style while the voucher is closed, so a default date is
    // returned then instead of reading a field.
    return DataSet() && DataSet()->Active() ? DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime()
                                            : TDateTime();
}

// Whole days are compared and the due day itself is not early. For a voucher dated 10 March, a
// cheque due on 10 March at any hour gives false and one due on 11 March gives true.
bool TdlgBcoChqTerceroCobro::IsAnticipado(const TClientDataSet& Cheque) const
{
    const TField* due = Cheque.FindField(QStringLiteral("FECHA"));
    // A cheque without a date counts as due before any date.
    return due && !due->IsNull() && due->AsDateTime().datePart() > fecEmision().datePart();
}

void TdlgBcoChqTerceroCobro::BeforeShow()
{
    TMDC& mdc = MDC();
    // The dataset is shared and may still hold an earlier voucher. A parameter takes effect only
    // on opening, so it is closed, given -1 and opened again, all before the base prepares the
    // form.
    mdc.tbCbteCaja->Close();
    mdc.tbCbteCaja->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteCaja->Open();
    TdlgCustomCbteInt::BeforeShow();
    // Written without an Edit call, so the base BeforeShow must have left the record editable and
    // CbteDef filled.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    memNota()->clear();
    frmCtaCaja->Clear();
    frmCtaCaja->FocusEdit();
    // Closed before the footer is built, so the first total does not come from the cheques of an
    // earlier use.
    Lists.Close();
    BuildCbtePie();
}

void TdlgBcoChqTerceroCobro::LoadCheques()
{
    using namespace BcoChqTerceroCobroUnit;
    TFBClientDataSet& cheques = *Lists.tbValCtasMov;
    // This runs again for each new account or date, and without clearing, the conditions would
    // pile up. The condition has to be in place before LoadValores reads the cheques.
    cheques.ClearConditions();
    cheques.AddCondition(QStringLiteral("VAL_TIPO_ID"), ReceivedCheque, Equal, false);
    Lists.LoadValores(frmCtaCaja->CtaID());
    cheques.First();
}

void TdlgBcoChqTerceroCobro::cajaChange(TfrmPicker&, bool Found)
{
    // The picker can report a change before the voucher is open, and there would be no date or
    // amount field to work with.
    if (!Found || !DataSet() || !DataSet()->Active())
        return;
    LoadCheques();
    BuildCbtePie();
    if (!Lists.tbValCtasMov->IsEmpty())
        tvValCtasMov->setFocus();
}

void TdlgBcoChqTerceroCobro::chequeChanged()
{
    TFBClientDataSet& cheques = *Lists.tbValCtasMov;
    // Only marking a cheque warns, not clearing the mark. The warning blocks nothing: the cheque
    // stays marked and counts in the total.
    if (cheques.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S" && IsAnticipado(cheques))
        MsgWarning(QStringLiteral("CUIDADO!!!\r\nEstá intentando cobrar un cheque antes de la fecha de vencimiento."));
    BuildCbtePie();
}

void TdlgBcoChqTerceroCobro::BuildCbtePie()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.Active())
        return;
    const Currency total = Lists.GetTotalValores();
    // The footer is emptied and written as a single row, so repeated calls do not stack up totals.
    ClearCbtePie(*mdc.tbCbteCajaPie);
    AppendCbtePieRow(*mdc.tbCbteCajaPie, 0, QStringLiteral("Total"), total);
    if (!cbte.IsEditing())
        cbte.Edit();
    // PostData does not work out the amount again, so each change to the marks or the list has to
    // pass through here.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
}

void TdlgBcoChqTerceroCobro::PostData()
{
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Origin and destination are the same account, as the cheque is turned into cash within one
    // box.
    cbte.FieldByName(QStringLiteral("CTA_ORG_ID"))->SetAsInteger(frmCtaCaja->CtaID());
    cbte.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(frmCtaCaja->CtaID());
    StoreNota();
    TdlgCustomCbteInt::PostData();
}

void TdlgBcoChqTerceroCobro::ApplyData(bool& Handled)
{
    // A mark still being edited is posted first, otherwise the rows gathered below would miss it.
    Lists.PostPending();
    TFBClientDataSet& cheques = *Lists.tbValCtasMov;
    // The rows must be attached before the base call, which applies the voucher together with its
    // extra data.
    DataSet()->SetExtraData(Variant::arrayOf({cheques.DataWithRows()}));
    TdlgCustomCbteInt::ApplyData(Handled);
}

void TdlgBcoChqTerceroCobro::AfterShow()
{
    // Find can give null, so closing the form copes with a data module that is no longer there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbteCaja->Close();
    Lists.Close();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uBcoChqTerceroCobro.cpp"

/*
 * Edits one deduction of a settlement: a concept article, its net price and the taxes that article
 * carries. Choosing the concept loads its taxes into tbArtImpto, and the tax amount, final price
 * and subtotal are worked out from them as the clerk leaves the boxes. The deduction lives in
 * MDC's tbCbteDeducDet, and its tax breakdown in tbCbteDeducDetImpto is written when the dialog
 * posts. Posting validates first, then refreshes the amounts, then builds the tax rows, because
 * each step relies on the one before.
 */
#include "qntrcli/treasury/uBcoCbteLiqCuponesDet.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/DBTextEdits.h"
#include "vcl/FieldDataLink.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QFormLayout>
#include <QVBoxLayout>

namespace BcoCbteLiqCuponesDetUnit {

// Concept articles of bank vouchers.
constexpr int ConceptGroup = 5;

TField* field(TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

Currency amount(TClientDataSet& rows, const char* name) { return field(rows, name)->AsCurrency(); }

// Rate is a percentage and the result keeps four decimals: 21 on 150.55 gives 31.6155. Rounding to
// two decimals is left to the subtotal.
Currency rateOf(Currency Rate, Currency Base) { return RoundDecimals(4, Rate * Base / 100); }

} // namespace BcoCbteLiqCuponesDetUnit

TdlgBcoCbteLiqCuponesDet::TdlgBcoCbteLiqCuponesDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDeduccion(CreateComponent<TDataSource>(QStringLiteral("dsDeduccion"), this))
    , tbArtImpto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtImpto")))
    , dsArtImpto(CreateComponent<TDataSource>(QStringLiteral("dsArtImpto"), this))
{
    using namespace BoundControls;
    dsDeduccion->SetDataSet(MDC().tbCbteDeducDet);
    tbArtImpto->SetProviderName(QStringLiteral("prArtImpto"));
    // openTaxes sets this parameter by name, so it has to exist before the first open.
    DataModuleFields::addParam(*tbArtImpto, "ART_ID");
    dsArtImpto->SetDataSet(tbArtImpto);
    auto* layout = new QVBoxLayout(ClientArea());
    m_frmArticulo = CreateArticleFrame(ClientArea());
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    m_frmArticulo->SetCaption(QStringLiteral("Concepto :"));
    m_frmArticulo->SetOnChange([this](bool Valid) { ArticuloChange(Valid); });
    layout->addWidget(m_frmArticulo->Widget());
    auto* boxes = new QFormLayout;
    edPrNeto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrNeto"), ClientArea(), dsDeduccion, "PR_NETO");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("Precio Neto :"), edPrNeto), edPrNeto);
    edMtoImptos = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edMtoImptos"), ClientArea(), dsDeduccion, "MTO_IMPTOS");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("Monto Imptos. :"), edMtoImptos), edMtoImptos);
    edPrFinal = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrFinal"), ClientArea(), dsDeduccion, "PR_FINAL");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("Precio Final :"), edPrFinal), edPrFinal);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsDeduccion, "IMPORTE");
    boxes->addRow(BuddyLabel(ClientArea(), QStringLiteral("SubTotal :"), edImporte), edImporte);
    // Both amounts are derived by CalcImportes, so they take neither typing nor focus.
    for (TDBCurrencyEdit* computed : {edPrFinal, edImporte}) {
        computed->SetReadOnly(true);
        computed->setFocusPolicy(Qt::NoFocus);
    }
    layout->addLayout(boxes);
    pcImptos = CreateComponent<TPageControl>(QStringLiteral("pcImptos"), ClientArea());
    tsImpuestos = new TTabSheet(pcImptos, QStringLiteral("Impuestos"));
    auto* page = new QVBoxLayout(tsImpuestos);
    tvImpuestos = CreateComponent<GridTableView>(QStringLiteral("tvImpuestos"), tsImpuestos);
    tvImpuestos->SetDataSource(dsArtImpto);
    tvImpuestos->SetColumns(CaptionedColumns(
        {{"IMPUESTO", "Impuesto"}, {"ALICUOTA", "Alícuota"}, {"MONTO_IMPTO", "Monto Impto."}}));
    page->addWidget(tvImpuestos);
    layout->addWidget(pcImptos, 1);
    // These two boxes are the ones that can be typed in; eventFilter recalculates when either
    // loses the focus.
    edPrNeto->installEventFilter(this);
    edMtoImptos->installEventFilter(this);
}

TdlgBcoCbteLiqCuponesDet::~TdlgBcoCbteLiqCuponesDet() = default;

int TdlgBcoCbteLiqCuponesDet::InsertDeduccion(bool DscrEditable)
{
    // The four values are mode, a zero, article and description flag, and SetParams reads the last
    // two by position. Article -1 means none chosen yet, which keeps the net price locked until
    // the frame reports a valid concept.
    return Execute<TdlgBcoCbteLiqCuponesDet>({int(dmInsert), 0, -1, DscrEditable});
}

int TdlgBcoCbteLiqCuponesDet::EditDeduccion(int ArtID, bool DscrEditable)
{
    return Execute<TdlgBcoCbteLiqCuponesDet>({int(dmEdit), 0, ArtID, DscrEditable});
}

void TdlgBcoCbteLiqCuponesDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Concepto"));
    SetDataSet(MDC().tbCbteDeducDet);
    // The deduction goes to the server with its liquidation, as footer rows.
    SetApplyChanges(false);
    tbArtImpto->SetRemoteServer(&RequireModule<TMDO>().shcMDO());
}

void TdlgBcoCbteLiqCuponesDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ArtID = GetParam(Params, 2, -1).toInt();
    DscrEditable = GetParam(Params, 3, false).toBool();
}

void TdlgBcoCbteLiqCuponesDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    IArticleFrame& frame = frmArticulo();
    frame.Clear();
    frame.SetAllowDscrEdit(DscrEditable);
    frame.SetFilterArtGrpID(BcoCbteLiqCuponesDetUnit::ConceptGroup);
    edPrNeto->SetReadOnly(ArtID <= 0);
    edMtoImptos->SetReadOnly(true);
    if (ArtID > 0) {
        frame.SetArtID(ArtID);
        // The deduction's own description may differ from the article's, so it is put back after
        // the article has been set.
        frame.SetEditedDscr(DataSet()->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
    }
}

void TdlgBcoCbteLiqCuponesDet::AfterShow()
{
    tbArtImpto->Close();
    TDataBaseDialog::AfterShow();
}

// Loads the taxes of one article. The set is closed first so that the new ART_ID is used by a
// fresh open. With no article it stays closed, which the calculations read as "no taxes".
void TdlgBcoCbteLiqCuponesDet::openTaxes(int Article)
{
    tbArtImpto->Close();
    if (Article <= 0)
        return;
    tbArtImpto->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(Article);
    tbArtImpto->Open();
    if (TField* rate = tbArtImpto->FindField(QStringLiteral("ALICUOTA")))
        rate->SetDisplayFormat(QStringLiteral("0.00 %"));
}

void TdlgBcoCbteLiqCuponesDet::ArticuloChange(bool Valid)
{
    // The frame's callback is wired in the constructor, but the dataset is only assigned in
    // FormCreate, so a null one is ignored.
    TFBClientDataSet* deduction = DataSet();
    if (!deduction)
        return;
    openTaxes(Valid ? frmArticulo().ArtID() : -1);
    // A single tax may be typed; several are each computed from the net price.
    edMtoImptos->SetReadOnly(!tbArtImpto->Active() || tbArtImpto->RecordCount() != 1);
    edPrNeto->SetReadOnly(!Valid);
    // Only a new deduction gets its tax recomputed here; for an existing one this handler leaves
    // the stored amounts as they are.
    if (Valid && Mode() == dmInsert && deduction->IsEditing()) {
        deduction->FieldByName(QStringLiteral("MTO_IMPTOS"))->SetAsCurrency(CalcMtoImptos());
        CalcImportes();
    }
}

// Adds up the taxes of the loaded article for the current net price. A fixed amount wins over a
// rate: with net 1000, a 21 % tax and a fixed 50 give 210 + 50 = 260. A net price of zero or less
// yields zero, even for fixed taxes.
Currency TdlgBcoCbteLiqCuponesDet::CalcMtoImptos()
{
    using namespace BcoCbteLiqCuponesDetUnit;
    const Currency net = amount(*DataSet(), "PR_NETO");
    if (net <= Currency() || !tbArtImpto->Active())
        return Currency();
    Currency taxes;
    // The loop moves the cursor of the set shown in the taxes grid, so the current row is restored
    // afterwards.
    const auto keep = tbArtImpto->GetBookmark();
    for (tbArtImpto->First(); !tbArtImpto->Eof(); tbArtImpto->Next()) {
        const Currency fixed = amount(*tbArtImpto, "MONTO_IMPTO");
        taxes += fixed > Currency() ? fixed : rateOf(amount(*tbArtImpto, "ALICUOTA"), net);
    }
    if (!tbArtImpto->IsEmpty())
        tbArtImpto->GotoBookmark(keep);
    return taxes;
}

void TdlgBcoCbteLiqCuponesDet::CalcImportes()
{
    using namespace BcoCbteLiqCuponesDetUnit;
    TFBClientDataSet& deduction = *DataSet();
    if (!deduction.IsEditing())
        return;
    // PR_FINAL keeps the full precision and only IMPORTE is rounded: 150.55 + 31.6155 stores
    // 182.1655 and 182.17.
    const Currency final = amount(deduction, "PR_NETO") + amount(deduction, "MTO_IMPTOS");
    field(deduction, "PR_FINAL")->SetAsCurrency(final);
    field(deduction, "IMPORTE")->SetAsCurrency(RoundDecimals(2, final));
}

void TdlgBcoCbteLiqCuponesDet::edPrNetoExit()
{
    TFBClientDataSet& deduction = *DataSet();
    if (!deduction.IsEditing())
        return;
    // Leaving the net price replaces the tax with the computed one, including an amount typed
    // before for a single tax.
    deduction.FieldByName(QStringLiteral("MTO_IMPTOS"))->SetAsCurrency(CalcMtoImptos());
    CalcImportes();
}

bool TdlgBcoCbteLiqCuponesDet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && DataSet() && DataSet()->IsEditing()) {
        // The typed amount reaches its field before it is read.
        if (watched == edPrNeto || watched == edMtoImptos)
            qobject_cast<TDBCurrencyEdit*>(watched)->DataBinding()->UpdateRecord();
        // A new net price changes the tax and the totals; a typed tax changes only the totals, so
        // the clerk's figure stands.
        if (watched == edPrNeto)
            edPrNetoExit();
        else if (watched == edMtoImptos)
            CalcImportes();
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

// Rewrites the tax breakdown of the deduction, one row per tax of the article. With several taxes
// it applies the same fixed-or-rate rule as CalcMtoImptos, so the rows add up to MTO_IMPTOS. Old
// rows are deleted first, so posting again does not duplicate them, and a zero tax total leaves
// none.
void TdlgBcoCbteLiqCuponesDet::buildTaxRows()
{
    using namespace BcoCbteLiqCuponesDetUnit;
    TFBClientDataSet& deduction = *DataSet();
    TFBClientDataSet& taxes = *MDC().tbCbteDeducDetImpto;
    taxes.DeleteAll();
    const Currency total = amount(deduction, "MTO_IMPTOS");
    if (total <= Currency() || !tbArtImpto->Active())
        return;
    const Currency net = amount(deduction, "PR_NETO");
    const bool single = tbArtImpto->RecordCount() == 1;
    for (tbArtImpto->First(); !tbArtImpto->Eof(); tbArtImpto->Next()) {
        taxes.Append();
        field(taxes, "CBTEDEDUCDET_ID")->SetValue(field(deduction, "CBTEDEDUCDET_ID")->Value());
        field(taxes, "IMPTO_ID")->SetValue(field(*tbArtImpto, "IMPTO_ID")->Value());
        field(taxes, "IMPUESTO")->SetValue(field(*tbArtImpto, "IMPUESTO")->Value());
        field(taxes, "BASE_IMPONIBLE")->SetAsCurrency(net);
        const Currency fixed = amount(*tbArtImpto, "MONTO_IMPTO");
        if (single) {
            // The clerk's amount stands for the one tax.
            field(taxes, "ALICUOTA")->SetAsCurrency(amount(*tbArtImpto, "ALICUOTA"));
            field(taxes, "MONTO_IMPTO")->SetAsCurrency(total);
        } else if (fixed > Currency()) {
            field(taxes, "MONTO_IMPTO")->SetAsCurrency(fixed);
            // A fixed tax gets the rate it amounts to on this net price: 50 on 1000 is stored as
            // 5. The division relies on PostData having refused a net price of zero.
            field(taxes, "ALICUOTA")->SetAsCurrency(RoundDecimals(4, fixed / net * 100));
        } else {
            field(taxes, "ALICUOTA")->SetAsCurrency(amount(*tbArtImpto, "ALICUOTA"));
            field(taxes, "MONTO_IMPTO")->SetAsCurrency(rateOf(amount(*tbArtImpto, "ALICUOTA"), net));
        }
        taxes.Post();
    }
}

void TdlgBcoCbteLiqCuponesDet::PostData()
{
    using namespace BcoCbteLiqCuponesDetUnit;
    TFBClientDataSet& deduction = *DataSet();
    // The field assignments below need an edit in progress, and CalcImportes would return without
    // doing anything otherwise.
    if (!deduction.IsEditing())
        deduction.Edit();
    if (frmArticulo().ArtID() <= 0)
        RaiseCliError(QStringLiteral("Debe ingresar el concepto."));
    if (amount(deduction, "PR_NETO") <= Currency())
        RaiseCliError(QStringLiteral("Debe ingresar un importe mayor que cero."));
    if (amount(deduction, "MTO_IMPTOS") < Currency())
        RaiseCliError(QStringLiteral("El monto de impuestos debe ser mayor o igual a cero."));
    // OK pressed without leaving the amounts: a computed tax follows the net
    // price, and the totals follow both.
    if (edMtoImptos->ReadOnly())
        field(deduction, "MTO_IMPTOS")->SetAsCurrency(CalcMtoImptos());
    CalcImportes();
    field(deduction, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
    field(deduction, "DESCRIPCION")->SetAsString(frmArticulo().GetArtDscr());
    // The tax rows copy the net price and tax total from the deduction, so they are built once
    // both are final.
    buildTaxRows();
    TDataBaseDialog::PostData();
}

#include "moc_uBcoCbteLiqCuponesDet.cpp"

/*
 * Settles the coupons of one credit card held in a cash box against a bank account, less the
 * deductions the card issuer makes. ObtenerCupones copies the waiting coupons into the voucher's
 * values; ticks feed a running total, and BuildCbtePie turns that total and the deductions into
 * the footer and the voucher's IMPORTE. PostData checks and asks, writes the total line, then
 * drops the unticked coupons and lists the rest as settled. ApplyData saves the whole and prints
 * it. The set of ticked keys and its total must change together, with m_loading set while code
 * rewrites the list.
 */
#include "qntrcli/treasury/uBcoCbteLiqCupones.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uBcoCbteLiqCuponesDet.h"
#include "qntrcli/treasury/uCbteDetPrcCpto.h"
#include "qntrcli/treasury/uCbtePieLiqCupones.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uValoresAnticipados.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QScopeGuard>

namespace BcoCbteLiqCuponesUnit {

constexpr int CashRoot = 1;
constexpr int CardCoupon = 4;
constexpr int MovementIn = 1;
constexpr int NormalMovement = 1;
// The state a coupon waits in when the process's rule names none.
constexpr int DefaultWaitingState = 6;

TField* fieldOf(TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

// SELEC holds "S" for a ticked coupon; ObtenerCupones writes "N" for the others.
bool selected(TClientDataSet& coupon) { return fieldOf(coupon, "SELEC")->AsString() == QLatin1String("S"); }

TFBClientDataSet& cards() { return *RequireModule<TMDL>().List(QStringLiteral("tbTarjetas")); }

} // namespace BcoCbteLiqCuponesUnit

TdlgBcoCbteLiqCupones::TdlgBcoCbteLiqCupones(QWidget* owner)
    : TdlgBcoCbteCta(owner)
    , dsLiquidacion(CreateComponent<TDataSource>(QStringLiteral("dsLiquidacion"), this))
    , dsCupones(CreateComponent<TDataSource>(QStringLiteral("dsCupones"), this))
    , dsDeducciones(CreateComponent<TDataSource>(QStringLiteral("dsDeducciones"), this))
    , dsTarjetas(CreateComponent<TDataSource>(QStringLiteral("dsTarjetas"), this))
    , acObtenerCupones(CreateAction(QStringLiteral("acObtenerCupones"), QStringLiteral("Obtener cupones")))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(BoundControls::ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar"),
                                             QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
{
    using namespace BcoCbteLiqCuponesUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    // These tables belong to the voucher module and outlast the dialog, which is why BeforeShow
    // empties them and AfterShow closes several.
    dsLiquidacion->SetDataSet(mdc.tbCbte);
    dsCupones->SetDataSet(mdc.tbFPValores);
    dsDeducciones->SetDataSet(mdc.tbCbteDeducDet);
    dsTarjetas->SetDataSet(&cards());

    // The settlement's number beside the voucher's, then the card and the box.
    edNroLiq = Bound<TDBTextEdit>(*this, QStringLiteral("edNroLiq"), pnlCbteHeader, dsLiquidacion, "NRO_CBTE");
    if (auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout())) {
        header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Nro. Liquid. :"), edNroLiq), 2, 2);
        header->addWidget(edNroLiq, 2, 3);
    }
    auto* band = CreateComponent<QWidget>(QStringLiteral("pnlTarjeta"), ClientArea());
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(0, 0, 0, 0);
    cbTarjeta = CreateComponent<TLookupComboBox>(QStringLiteral("cbTarjeta"), band);
    cbTarjeta->SetListSource(dsTarjetas);
    cbTarjeta->SetKeyFieldNames(QStringLiteral("TRJ_ID"));
    cbTarjeta->SetListFieldNames(QStringLiteral("TrjDscrFull"));
    frmCaja = CreateComponent<TfrmCuenta>(QStringLiteral("frmCaja"), band);
    frmCaja->lbCuenta()->setText(QStringLiteral("Caja :"));
    btnObtenerCupones = new TButton(band);
    btnObtenerCupones->setObjectName(QStringLiteral("btnObtenerCupones"));
    btnObtenerCupones->SetAction(acObtenerCupones);
    bandLayout->addWidget(BuddyLabel(band, QStringLiteral("Tarjeta :"), cbTarjeta));
    bandLayout->addWidget(cbTarjeta, 1);
    bandLayout->addWidget(frmCaja, 2);
    bandLayout->addWidget(btnObtenerCupones);

    // The coupons, and under them the deductions.
    pcLiquidacion = CreateComponent<TPageControl>(QStringLiteral("pcLiquidacion"), ClientArea());
    tsCupones = new TTabSheet(pcLiquidacion, QStringLiteral("Cupones"));
    auto* page = new QVBoxLayout(tsCupones);
    tvCupones = CreateComponent<GridTableView>(QStringLiteral("tvCupones"), tsCupones);
    tvCupones->SetDataSource(dsCupones);
    QList<GridColumn> coupons{CaptionedColumn("SELEC", "", true, true)};
    coupons += CaptionedColumns({{"NRO_TRJ", "Nº Tarjeta"}, {"LOTE", "Lote"}, {"CUPON", "Cupón"},
                                 {"CANT_CUOTAS", "Cuotas"}, {"TITULAR", "Titular"}, {"IMPORTE", nullptr},
                                 {"FECHA", nullptr}});
    tvCupones->SetColumns(coupons);
    page->addWidget(tvCupones, 3);
    lbNota = new TLabel(QStringLiteral("NOTA: solo los cupones seleccionados serán procesados."), tsCupones);
    lbNota->setObjectName(QStringLiteral("lbNota"));
    page->addWidget(lbNota);
    auto* deductions = new QGroupBox(QStringLiteral(" Deducciones"), tsCupones);
    deductions->setObjectName(QStringLiteral("pnlDeducciones"));
    auto* deductionsLayout = new QVBoxLayout(deductions);
    tvDeducciones = CreateComponent<GridTableView>(QStringLiteral("tvDeducciones"), deductions);
    tvDeducciones->SetDataSource(dsDeducciones);
    tvDeducciones->SetColumns(CaptionedColumns(
        {{"DESCRIPCION", nullptr}, {"PR_NETO", "Precio Neto"}, {"MTO_IMPTOS", "Impuestos"}, {"IMPORTE", nullptr}}));
    deductionsLayout->addWidget(tvDeducciones);
    // The coupons to tick come first; the few deductions make do with less.
    deductions->setMinimumHeight(deductions->minimumSizeHint().height());
    deductions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    page->addWidget(deductions, 1);
    auto* amount = new QHBoxLayout;
    edImporteLiq = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporteLiq"), tsCupones, dsLiquidacion, "IMPORTE");
    // The amount is the result of BuildCbtePie, so it is shown but cannot be typed or reached with
    // Tab.
    edImporteLiq->SetReadOnly(true);
    edImporteLiq->setFocusPolicy(Qt::NoFocus);
    amount->addStretch(1);
    amount->addWidget(BuddyLabel(tsCupones, QStringLiteral("Importe liquidación :"), edImporteLiq));
    amount->addWidget(edImporteLiq);
    page->addLayout(amount);
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(1, band);
    area->insertWidget(2, pcLiquidacion, 3);
    WireGridMouse(*tvCupones, [this] {
        TFBClientDataSet& values = *MDC().tbFPValores;
        // A row without a positive key has no value to show, so the mouse does nothing on it.
        if (values.Active() && !values.IsEmpty() && fieldOf(values, "VAL_ID")->AsInteger() > 0)
            ShowValor(fieldOf(values, "VAL_ID")->AsInteger(), CardCoupon);
    });

    acObtenerCupones->SetOnExecute([this](TAction&) { ObtenerCupones(); });
    acObtenerCupones->SetOnUpdate([this](TAction& Sender) {
        // The query needs both a box and a card, so the button waits for the two.
        Sender.SetEnabled(frmCaja->CtaID() > 0 && !cbTarjeta->EditValue().isEmptyOrNull());
    });
    acInsert->SetHint(QStringLiteral("Agregar una nueva deducción"));
    acEdit->SetHint(QStringLiteral("Editar el registro seleccionado"));
    acDelete->SetHint(QStringLiteral("Borrar el registro seleccionado"));
    acInsert->SetOnExecute([this](TAction&) { InsertDeduccion(); });
    acEdit->SetOnExecute([this](TAction&) { EditDeduccion(); });
    acDelete->SetOnExecute([this](TAction&) { DeleteDeduccion(); });
    for (TAction* action : {acEdit, acDelete})
        action->SetOnUpdate([](TAction& Sender) {
            TFBClientDataSet& deductions = *MDC().tbCbteDeducDet;
            Sender.SetEnabled(deductions.Active() && !deductions.IsEmpty());
        });
    dsCupones->OnDataChange = [this](TDataSource&, TField* changed) {
        // Moves between rows arrive without a field and leave the total alone.
        if (changed && changed->FieldName() == QLatin1String("SELEC"))
            selecChange(*changed);
    };
    // Qt emits activated for the user's choices, not for values set by code. BeforeShow therefore
    // clears the card without coming through tarjetaChange, and resets m_tarjeta itself.
    QObject::connect(cbTarjeta, &QComboBox::activated, this, [this] { tarjetaChange(); });
}

void TdlgBcoCbteLiqCupones::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    FillWorkAreaWithRows();
    frmCaja->OnChange = [this](TfrmPicker&, bool Found) {
        // A box found with a card chosen lists the card's coupons at once.
        if (Found && !cbTarjeta->EditValue().isEmptyOrNull())
            ObtenerCupones();
    };
}

void TdlgBcoCbteLiqCupones::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    PrcID = GetParam(Params, 2, -1).toInt();
}

// Opens the value rules of the process, so PrcID must already have come from SetParams. The card
// list is opened if it is not yet active, and AfterShow leaves it open.
void TdlgBcoCbteLiqCupones::InitForm()
{
    TdlgBcoCbteCta::InitForm();
    MDC().OpenValTiposByPrc(PrcID);
    TFBClientDataSet& list = BcoCbteLiqCuponesUnit::cards();
    if (!list.Active())
        list.Open();
}

// Starts a blank settlement. The voucher is put into edit before clearCupones, whose BuildCbtePie
// writes the amount into it.
void TdlgBcoCbteLiqCupones::BeforeShow()
{
    using namespace BcoCbteLiqCuponesUnit;
    TMDC& mdc = MDC();
    TdlgBcoCbteCta::BeforeShow();
    TFBClientDataSet& liquidated = *mdc.tbCbteLiqTrj;
    liquidated.Close();
    // Voucher -1 gives the table its structure without the settled coupons of a saved voucher;
    // liquidarCupones adds its rows under the same -1.
    liquidated.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    liquidated.Open();
    mdc.CreateEmpty(*mdc.tbCbteDeducDet);
    mdc.tbCtasMovTrj->Close();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    const int state = fieldOf(cbte, "CBTE_EST_ID")->AsInteger();
    // A state already above 0 is kept; otherwise the process's own is taken.
    fieldOf(cbte, "CBTE_EST_ID")->SetAsInteger(state > 0 ? state : GetCbteEstId());
    cbTarjeta->SetEditValue(Variant());
    // Kept equal to the combo, so that the first card picked counts as a change.
    m_tarjeta = Variant();
    clearCupones();
    frmCaja->SetCtaTipoUsrPc(CashRoot);
}

// Looks the module up with Find and closes nothing if it is not there, so hiding the dialog does
// not depend on it.
void TdlgBcoCbteLiqCupones::AfterShow()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCtasMovTrj->Close();
        mdc->tbCbteLiqTrj->Close();
        mdc->CloseValTipos();
        mdc->tbCbteDeducDet->Close();
    }
    TdlgBcoCbteCta::AfterShow();
}

// Empties the coupons, the ticked keys and their total as one step; if one of them stayed behind,
// later ticks would add to or subtract from a wrong sum. The footer is rebuilt last and keeps the
// deductions.
void TdlgBcoCbteLiqCupones::clearCupones()
{
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    TFBClientDataSet& values = *MDC().tbFPValores;
    if (values.Active())
        values.DeleteAll();
    m_selected.clear();
    m_selectedTotal = Currency();
    BuildCbtePie();
}

// Drops the coupons when a different card is chosen; choosing the same one again keeps the list
// and its ticks. The new card's coupons are not fetched here but by the button or by a change of
// box.
void TdlgBcoCbteLiqCupones::tarjetaChange()
{
    const Variant chosen = cbTarjeta->EditValue();
    if (chosen == m_tarjeta)
        return;
    m_tarjeta = chosen;
    // Coupons of another card are never settled with this one.
    clearCupones();
}

// Fills the list with the box's coupons of the chosen card that still wait to be settled, none of
// them ticked. Earlier rows and ticks are discarded, so a second call starts from zero.
void TdlgBcoCbteLiqCupones::ObtenerCupones()
{
    using namespace BcoCbteLiqCuponesUnit;
    const auto busy = NewCursorSnapshot();
    TMDC& mdc = MDC();
    TFBClientDataSet& movements = *mdc.tbCtasMovTrj;
    TFBClientDataSet& types = *mdc.tbValTipos;
    // Remembers the card the list belongs to, which is what tarjetaChange compares with.
    m_tarjeta = cbTarjeta->EditValue();
    // The coupons' rule: the state they wait in and the one they leave in.
    const bool ruled = types.Active() && types.Locate(QStringLiteral("VAL_TIPO_ID"), CardCoupon);
    // The state to look for comes from the process's rule. With no rule, or a rule without an
    // initial state, it is 6.
    const int initial = ruled && !fieldOf(types, "VALEST_INI_ID")->IsNull() ? fieldOf(types, "VALEST_INI_ID")->AsInteger()
                                                                          : DefaultWaitingState;
    const int final = ruled ? fieldOf(types, "VALEST_FIN_ID")->AsInteger() : 0;
    // The rule's final state is used only if it names an initial one too and is at least 1.
    // Otherwise each coupon keeps the state its movement shows: with the initial state null,
    // coupons in state 6 are listed and stay in 6.
    const bool takesFinal = ruled && !fieldOf(types, "VALEST_INI_ID")->IsNull() && final >= 1;
    movements.Close();
    movements.ClearConditions();
    movements.AddCondition(QStringLiteral("CTASMOV.CTA_ID"), frmCaja->CtaID(), coEqual, true);
    movements.AddCondition(QStringLiteral("CTASMOV.CTAMOV_OPER_ID"), MovementIn, coEqual, true);
    movements.AddCondition(QStringLiteral("CTASMOV.CTAMOV_EST_ID"), NormalMovement, coEqual, true);
    movements.AddCondition(QStringLiteral("VALORES.VAL_EST_ID"), initial, coEqual, true);
    // Without a card the condition is set to -1 instead of being left out, which would bring in
    // the coupons of other cards.
    movements.AddCondition(QStringLiteral("VALTRJ.TRJ_ID"), m_tarjeta.isEmptyOrNull() ? Variant(-1) : m_tarjeta,
                           coEqual, true);
    movements.Open();
    const auto close = qScopeGuard([&movements] { movements.Close(); });
    TFBClientDataSet& values = *mdc.tbFPValores;
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    values.DisableControls();
    // Guards run in reverse order: the list goes to its first row and wakes its controls while
    // m_loading is still set, so the events this raises are not taken for ticks.
    const auto enable = qScopeGuard([&values] {
        values.First();
        values.EnableControls();
    });
    values.DeleteAll();
    m_selected.clear();
    m_selectedTotal = Currency();
    for (movements.First(); !movements.Eof(); movements.Next()) {
        values.Append();
        // The coupon gets here the state it will have once settled, not the one it was found in.
        fieldOf(values, "VAL_EST_ID")->SetValue(takesFinal ? Variant(final) : fieldOf(movements, "VAL_EST_ID")->Value());
        // Starts unticked, in step with the emptied m_selected.
        fieldOf(values, "SELEC")->SetAsString(QStringLiteral("N"));
        for (const char* name : {"VAL_ID", "VAL_TIPO_ID", "VAL_TIPO", "VAL_ESTADO", "FECHA", "FEC_CD", "CTA_MOV_ID",
                                 "IMPORTE", "TRJ_ID", "NRO_TRJ", "LOTE", "CANT_CUOTAS", "CUPON", "IMP_TRJ", "PORC_INT",
                                 "TITULAR"})
            fieldOf(values, name)->SetValue(fieldOf(movements, name)->Value());
        fieldOf(values, "TRJ_DSCR")->SetValue(fieldOf(movements, "TRJ_DESCRIPCION")->Value());
        fieldOf(values, "TRJ_TIPO")->SetValue(fieldOf(movements, "TARJETA_TIPO")->Value());
        fieldOf(values, "CTA_ID")->SetAsInteger(frmCaja->CtaID());
        // Without a rule the movement state is not set here.
        if (ruled)
            fieldOf(values, "CTAMOV_EST_ID")->SetValue(fieldOf(types, "CTAMOV_EST_ID")->Value());
        values.Post();
    }
    BuildCbtePie();
}

// Keeps the total by adding or subtracting just the changed coupon, with no pass over the list.
// Ticking 100 and then 250 gives 350; unticking the 100 leaves 250.
void TdlgBcoCbteLiqCupones::selecChange(TField& Selec)
{
    using namespace BcoCbteLiqCuponesUnit;
    if (m_loading)
        return;
    TClientDataSet& coupon = *Selec.DataSet();
    const int key = fieldOf(coupon, "VAL_ID")->AsInteger();
    const bool ticked = Selec.AsString() == QLatin1String("S");
    // A tick already counted is ignored, so a repeated event for the same coupon does not add its
    // amount twice.
    if (ticked == m_selected.contains(key))
        return;
    const Currency amount = fieldOf(coupon, "IMPORTE")->AsCurrency();
    if (ticked) {
        m_selected.insert(key);
        m_selectedTotal += amount;
    } else {
        m_selected.remove(key);
        m_selectedTotal -= amount;
    }
    BuildCbtePie();
}

// Recomputes the footer from the ticked total and the deductions with their taxes, and stores the
// result as the voucher's amount. It must follow each change to either side. It returns quietly
// while the footer or the voucher is not open, as can happen when the form is being set up.
void TdlgBcoCbteLiqCupones::BuildCbtePie()
{
    TMDC& mdc = MDC();
    if (!mdc.tbCbtePie->Active() || !DataSet() || !DataSet()->Active())
        return;
    const Currency total =
        SetCbtePieLiqCupones(*mdc.tbCbtePie, m_selectedTotal, *mdc.tbCbteDeducDet, *mdc.tbCbteDeducDetImpto);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
}

void TdlgBcoCbteLiqCupones::InsertDeduccion()
{
    // The footer is rebuilt only after OK; a cancelled deduction leaves the amount as it was.
    if (TdlgBcoCbteLiqCuponesDet::InsertDeduccion(ArtDscrEdit()) == mrOk)
        BuildCbtePie();
}

void TdlgBcoCbteLiqCupones::EditDeduccion()
{
    TFBClientDataSet& deductions = *MDC().tbCbteDeducDet;
    if (!deductions.Active() || deductions.IsEmpty())
        return;
    // The deduction is identified to its dialog by the article of the current row, hence the check
    // for an empty list above.
    if (TdlgBcoCbteLiqCuponesDet::EditDeduccion(deductions.FieldByName(QStringLiteral("ART_ID"))->AsInteger(),
                                                ArtDscrEdit())
        == mrOk)
        BuildCbtePie();
}

void TdlgBcoCbteLiqCupones::DeleteDeduccion()
{
    TFBClientDataSet& deductions = *MDC().tbCbteDeducDet;
    if (!deductions.Active() || deductions.IsEmpty())
        return;
    deductions.Delete();
    BuildCbtePie();
}

// Lists the ticked coupons dated after the issue date and ends the save when the clerk does not
// confirm. A coupon of the issue date itself is not listed. The loop moves the list's cursor, so
// the clerk's row is restored before the question.
void TdlgBcoCbteLiqCupones::checkCuponesAnticipados()
{
    using namespace BcoCbteLiqCuponesUnit;
    TFBClientDataSet& values = *MDC().tbFPValores;
    const TDateTime issued = fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime();
    QStringList lines;
    const auto keep = values.GetBookmark();
    for (values.First(); !values.Eof(); values.Next())
        if (selected(values) && fieldOf(values, "FECHA")->AsDateTime() > issued)
            lines.append(ValorAnticipadoLine(values, QStringLiteral("FECHA"), QStringLiteral("NRO_TRJ")));
    if (values.BookmarkValid(keep))
        values.GotoBookmark(keep);
    if (!ConfirmValoresAnticipados(lines))
        Abort();
}

// Turns the ticked coupons into settlement rows and removes the others from the values to be
// saved. It runs last in PostData because the removed coupons are gone from the clerk's list.
void TdlgBcoCbteLiqCupones::liquidarCupones()
{
    using namespace BcoCbteLiqCuponesUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& values = *mdc.tbFPValores;
    TFBClientDataSet& liquidated = *mdc.tbCbteLiqTrj;
    // Removing rows must not reach selecChange, or the totals kept for the ticked coupons could
    // change.
    m_loading = true;
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    values.First();
    while (!values.Eof()) {
        if (!selected(values)) {
            // The next row takes the deleted one's place, so Next is called for kept rows only.
            values.Delete();
            continue;
        }
        const Variant valId = fieldOf(values, "VAL_ID")->Value();
        // A coupon already listed is not added again: after a failed save the settlement rows are
        // still here when PostData runs a second time.
        if (liquidated.IsEmpty() || !liquidated.Locate(QStringLiteral("VAL_ID"), valId)) {
            liquidated.Append();
            fieldOf(liquidated, "CBTE_ID")->SetAsInteger(-1);
            for (const char* name : {"VAL_ID", "TRJ_ID", "NRO_TRJ", "CANT_CUOTAS", "LOTE", "CUPON", "PORC_INT",
                                     "IMPORTE", "TITULAR", "FECHA", "CTA_ID"})
                fieldOf(liquidated, name)->SetValue(fieldOf(values, name)->Value());
            liquidated.Post();
        }
        values.Next();
    }
}

// Writes the voucher's amount into its detail line through the process's total concept. It reads
// IMPORTE, so BuildCbtePie must have run before. If SetCbteDetCpto reports false, there is no line
// to complete and the method ends.
void TdlgBcoCbteLiqCupones::setLineaTotal()
{
    TMDC& mdc = MDC();
    mdc.OpenArtCptoTotalByPrc(PrcID);
    const auto close = qScopeGuard([&mdc] { mdc.CloseArtCptoTotal(); });
    const Currency total = DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    if (!SetCbteDetCpto(mdc, *mdc.tbArtCptoTotal, total))
        return;
    // The line credits the settled amount to the bank account.
    TFBClientDataSet& line = *mdc.tbCbteDet;
    line.Edit();
    line.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetValue(GetCtaMovOperId());
    line.Post();
}

// Checks in order of cost to the clerk: date, ticks, dated coupons, then the sign of the amount.
// Each one stops the save by an exception, with the coupon list still whole.
void TdlgBcoCbteLiqCupones::PostData()
{
    using namespace BcoCbteLiqCuponesUnit;
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    if (fieldOf(cbte, "FEC_EMISION")->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de emisión del comprobante."));
    // Uses the set kept by selecChange instead of walking the list.
    if (m_selected.isEmpty())
        RaiseCliError(QStringLiteral("No se ha seleccionado ningún valor para procesar"));
    checkCuponesAnticipados();
    // Brings IMPORTE up to date before its sign is tested and setLineaTotal copies it. The test
    // refuses amounts below zero; deductions equal to the coupons give exactly zero, which passes.
    BuildCbtePie();
    // Refused before the coupons left out are dropped, so that the clerk
    // keeps the list.
    if (fieldOf(cbte, "IMPORTE")->AsCurrency() < Currency())
        RaiseCliError(QStringLiteral("El total de deducciones no puede ser mayor al total de valores seleccionados."));
    setLineaTotal();
    TdlgBcoCbteCta::PostData();
    liquidarCupones();
}

// Saves the voucher with its settled coupons, passing the voucher's data and its values as extra
// tables, then lets the base finish and prints. Handled is set before the save, so the base is
// called with it already true.
void TdlgBcoCbteLiqCupones::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        TCbteData data;
        // The positions have a meaning for SaveCbte: 0 carries the voucher's data, 1 its values.
        data[0] = mdc.tbCbteDatos->DataWithRows();
        data[1] = mdc.tbFPValores->DataWithRows();
        mdc.SaveCbte({mdc.tbCbte, mdc.tbCbteLiqTrj}, data);
    } catch (...) {
        // After a failed save the voucher goes back into edit so the clerk can correct it and try
        // again; the error is passed on unchanged.
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
    TdlgBcoCbteCta::ApplyData(Handled);
    const int cbteID = CbteID();
    // Without an ID there is no saved voucher to print.
    if (cbteID <= 0)
        return;
    try {
        MDR().PrintCbteReports(cbteID, true);
    } catch (...) {
        // Saved: the clerk reads why it did not print and reprints it from the browser.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

#include "moc_uBcoCbteLiqCupones.cpp"

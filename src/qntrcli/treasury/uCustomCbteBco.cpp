/*
 * Edits a bank voucher whose single value is a cheque, with the voucher in MDC's tbCbte and the
 * cheque in its tbFPValores. SetParams takes the cheque's number and book, then BeforeShow opens
 * both datasets with a new row each, and from there a change of issue date in the voucher is
 * copied to the cheque. For a save, PrepareCheque validates the cheque and completes its fields,
 * and PostCheque posts it around the step it is given, reopening it for editing if that step
 * fails. Both datasets belong to the shared module, so their state outlasts a single method here.
 */
#include "qntrcli/treasury/uCustomCbteBco.h"

#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/PageControl.h"
#include "vcl/DBTextEdits.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QScopeGuard>

namespace CustomCbteBcoUnit {

// Account types that narrow the two pickers: the first for the box, the second for the bank.
constexpr int Cash = 1;
constexpr int Banks = 2;

} // namespace CustomCbteBcoUnit

TdlgCustomCbteBco::TdlgCustomCbteBco(QWidget* owner)
    : TdlgCustomCbte(owner)
{
    using namespace BoundControls;
    TMDC& mdc = MDC();
    dsCbte = SourceOf(*this, QStringLiteral("dsCbteBco"), mdc.tbCbte);
    dsValor = SourceOf(*this, QStringLiteral("dsValor"), mdc.tbFPValores);
    pnlCbteHeader = CreateComponent<QWidget>(QStringLiteral("pnlCbteHeader"), ClientArea());
    auto* header = new QFormLayout(pnlCbteHeader);
    frmCtaBco = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaBco"), pnlCbteHeader);
    header->addRow(QStringLiteral("Banco :"), frmCtaBco);
    edFecEmision = Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), pnlCbteHeader, dsCbte, "FEC_EMISION");
    header->addRow(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. Emisión :"), edFecEmision), edFecEmision);

    pnlCheque = CreateComponent<QWidget>(QStringLiteral("pnlCheque"), ClientArea());
    lyCheque = new QFormLayout(pnlCheque);
    edNroChq = Bound<TDBTextEdit>(*this, QStringLiteral("edNroChq"), pnlCheque, dsValor, "NRO_CHQ");
    lyCheque->addRow(BuddyLabel(pnlCheque, QStringLiteral("Nº Cheque :"), edNroChq), edNroChq);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), pnlCheque, dsValor, "IMPORTE");
    lyCheque->addRow(BuddyLabel(pnlCheque, QStringLiteral("Importe :"), edImporte), edImporte);
    edFecCobro = Bound<TDBDateEdit>(*this, QStringLiteral("edFecCobro"), pnlCheque, dsValor, "FECHA");
    lyCheque->addRow(BuddyLabel(pnlCheque, QStringLiteral("Fec. Cobro :"), edFecCobro), edFecCobro);
    frmCtaCaja = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaCaja"), pnlCheque);
    lyCheque->addRow(QStringLiteral("Caja :"), frmCtaCaja);

    // Adds a layout only if the base left none, since a widget can hold just one.
    if (!ClientArea()->layout())
        new QVBoxLayout(ClientArea());
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(0, pnlCbteHeader);
    area->insertWidget(1, pnlCheque, 1);
}

void TdlgCustomCbteBco::FormCreate()
{
    TdlgCustomCbte::FormCreate();
    SetDataSet(MDC().tbCbte);
    frmCtaBco->SetCtaTipoFilter(CustomCbteBcoUnit::Banks);
    frmCtaCaja->SetCtaTipoFilter(CustomCbteBcoUnit::Cash);
    // The cheque is the voucher's one value: there are no totals to show.
    for (TTabSheet* page : pcCbteFooter()->Pages())
        if (page->Caption().contains(QStringLiteral("Totales")))
            page->SetTabVisible(false);
    frmCtaBco->OnChange = [this](TfrmPicker& Sender, bool Found) { bancoChange(Sender, Found); };
    dsCbte->OnDataChange = [this](TDataSource&, TField* changed) {
        // A null field means the change is not about one field in particular, and it is ignored,
        // as are the voucher's other fields.
        if (changed && changed->FieldName() == QLatin1String("FEC_EMISION"))
            FecEmisionChange();
    };
}

void TdlgCustomCbteBco::SetParams(const Variant& Params)
{
    TdlgCustomCbte::SetParams(Params);
    // Positions 3 to 6 are optional. With five items, the last two being "1203" and 15, the number
    // is 1203, the account 15, and the point of sale and book stay at -1, meaning none.
    const VariantArray& items = Params.array();
    NroChq = items.size() > 3 ? items[3].toString() : QString();
    BcoCtaID = items.size() > 4 ? items[4].toInt() : -1;
    PtoVtaCheque = items.size() > 5 ? items[5].toInt() : -1;
    ChequeraID = items.size() > 6 ? items[6].toInt() : -1;
}

// True only for an open book whose CHQ_DIF holds something other than "S". With no book loaded or
// a null CHQ_DIF the answer is false, which leaves the collection date free for the user to type.
bool TdlgCustomCbteBco::IsChequeraComun() const
{
    TMDG* mdg = TCustomDM::Find<TMDG>();
    if (!mdg || !mdg->tbChequera->Active() || mdg->tbChequera->IsEmpty())
        return false;
    const TField* deferred = mdg->tbChequera->FieldByName(QStringLiteral("CHQ_DIF"));
    return !deferred->IsNull() && deferred->AsString() != QLatin1String("S");
}

// Leaves the voucher open on a new row, ready for the base's BeforeShow and the fields written
// after it.
void TdlgCustomCbteBco::OpenCbteCheque()
{
    TMDC& mdc = MDC();
    mdc.ReopenEmpty(*mdc.tbCbte);
    mdc.tbCbte->Append();
}

void TdlgCustomCbteBco::BeforeShow()
{
    TMDC& mdc = MDC();
    OpenCbteCheque();
    TdlgCustomCbte::BeforeShow();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    // Only a missing date is filled, so one set while the row was being created is kept.
    if (TField* fecha = cbte.FieldByName(QStringLiteral("FEC_EMISION")); fecha->IsNull())
        fecha->SetAsDateTime(::UserSession().GetWorkDate());
    // Lines and values hang from the header, which names its definition first.
    cbte.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    mdc.ReopenEmpty(*mdc.tbFPValores);
    TFBClientDataSet& value = *mdc.tbFPValores;
    value.Append();
    value.FieldByName(QStringLiteral("NRO_CHQ"))->SetAsString(NroChq);
    value.FieldByName(QStringLiteral("FEC_EMISION"))->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    // With an ordinary book the cheque is collectable on its issue date, so FECHA copies it and is
    // locked. The other branch must enable the box again, because the same dialog may have been
    // shown before with such a book.
    if (IsChequeraComun()) {
        value.FieldByName(QStringLiteral("FECHA"))->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
        edFecCobro->setEnabled(false);
    } else {
        edFecCobro->setEnabled(true);
    }
    // A number received as a parameter is fixed; only an empty one can be typed.
    edNroChq->setEnabled(NroChq.isEmpty());
    frmCtaBco->Clear();
    frmCtaBco->FocusEdit();
}

// Keeps the cheque's issue date equal to the voucher's, and with an ordinary book its collection
// date too, since the user cannot edit that one.
void TdlgCustomCbteBco::FecEmisionChange()
{
    TFBClientDataSet& value = *MDC().tbFPValores;
    // The voucher's date can change before BeforeShow has opened the cheque or after it was
    // posted; there is then no row to write to.
    if (!value.Active() || !value.IsEditing())
        return;
    const Variant fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value();
    value.FieldByName(QStringLiteral("FEC_EMISION"))->SetValue(fecha);
    if (IsChequeraComun())
        value.FieldByName(QStringLiteral("FECHA"))->SetValue(fecha);
}

void TdlgCustomCbteBco::bancoChange(TfrmPicker&, bool Found)
{
    if (!Found)
        return;
    TMDO& mdo = RequireModule<TMDO>();
    // Closes the bank on every way out, including an exception, but only after FillCbteDatosBanco
    // has run with it open.
    const auto close = qScopeGuard([&mdo] { mdo.CloseBanco(); });
    mdo.OpenBanco(frmCtaBco->GetCuentas().ID);
    if (!mdo.tbBanco->IsEmpty())
        MDC().FillCbteDatosBanco();
}

// Runs every check before the derived fields are written, so a refused cheque keeps what the user
// typed. A descendant must call it before PostCheque, while the row can still be edited.
void TdlgCustomCbteBco::PrepareCheque()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    TFBClientDataSet& value = *mdc.tbFPValores;
    if (!value.IsEditing())
        value.Edit();
    if (cbte.FieldByName(QStringLiteral("FEC_EMISION"))->IsNull())
        RaiseCliError(QStringLiteral("Ingrese la Fecha de Emisión del comprobante."));
    if (value.FieldByName(QStringLiteral("IMPORTE"))->IsNull())
        RaiseCliError(QStringLiteral("Ingrese el Importe del cheque."));
    if (value.FieldByName(QStringLiteral("FECHA"))->IsNull())
        RaiseCliError(QStringLiteral("Ingrese la Fecha de Cobro."));
    const TDateTime cobro = value.FieldByName(QStringLiteral("FECHA"))->AsDateTime();
    // Equal dates pass: issued on the 10th, the cheque may be collected on the 10th but not on the
    // 9th.
    if (value.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime() > cobro)
        RaiseCliError(QStringLiteral("La Fecha de Cobro del cheque debe ser mayor o igual a la Fecha de Emisión."));
    const int bank = frmCtaBco->CtaID();
    const QString number = value.FieldByName(QStringLiteral("NRO_CHQ"))->AsString();
    int book = ChequeraID;
    // Covers both -1 and 0. Without a given book, the account and the number decide which one the
    // cheque belongs to.
    if (ChequeraID <= 0) {
        book = mdc.GetChequeraIDForNewChq(bank, number);
    } else {
        TMDG* mdg = TCustomDM::Find<TMDG>();
        if (mdg && mdg->tbChequera->Active() && !mdg->tbChequera->IsEmpty()) {
            bool isNumber = false;
            const int typed = number.trimmed().toInt(&isNumber);
            // Text that is not a whole number counts as 0, which falls below any book starting at
            // 1 or more. For a book from 101 to 150, 150 is accepted and 151 is refused.
            const int cheque = isNumber ? typed : 0;
            if (cheque < mdg->tbChequera->FieldByName(QStringLiteral("NRO_CHQ_INI"))->AsInteger()
                || cheque > mdg->tbChequera->FieldByName(QStringLiteral("NRO_CHQ_FIN"))->AsInteger())
                RaiseCliError(QStringLiteral("El número de cheque no está dentro del rango de números de la chequera."));
        }
        // Runs even when the book's record is not loaded and the range could not be compared.
        mdc.CheckChqNroNuevo(ChequeraID, number);
    }
    // The collection date is what counts for the reconciled period, not the issue date: a cheque
    // issued in an open month is still refused if it is collected in a closed one.
    if (GetCbteService().IsPeriodoConciliado(bank, cobro))
        RaiseCliError(QStringLiteral("La Fecha de Cobro del cheque pertenece a un período cuyos movimientos ya han "
                                     "sido conciliados."));
    TCuentas& account = frmCtaBco->GetCuentas();
    // The voucher is for the bank that holds the account.
    EntidadID = account.ID;
    value.FieldByName(QStringLiteral("FEC_EMISION"))->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    // FEC_CD takes the same date as FECHA, the one just validated.
    value.FieldByName(QStringLiteral("FEC_CD"))->SetAsDateTime(cobro);
    value.FieldByName(QStringLiteral("CHEQUERA_ID"))->SetAsInteger(book);
    // CTA_ID is the chosen account, while BCO_ID below is the bank that holds it; the two ids are
    // not interchangeable.
    value.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(bank);
    value.FieldByName(QStringLiteral("CUENTA"))->SetAsString(account.Cuenta);
    value.FieldByName(QStringLiteral("MDA_ID"))->SetAsInteger(account.GetMdaID());
    value.FieldByName(QStringLiteral("BCO_ID"))->SetAsInteger(account.ID);
    value.FieldByName(QStringLiteral("BCO_NRO_CTA"))->SetAsString(account.NroCta);
    value.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(frmCtaCaja->CtaID());
}

// Posts the cheque and then runs Then, which may rely on the row being posted.
void TdlgCustomCbteBco::PostCheque(const std::function<void()>& Then)
{
    TFBClientDataSet& value = *MDC().tbFPValores;
    try {
        if (value.IsEditing())
            value.Post();
        Then();
    } catch (...) {
        // If Then failed, the row is already posted and goes back to editing so the user can
        // correct it and retry. If Post itself failed, the row is normally still being edited and
        // needs nothing.
        if (!value.IsEditing() && !value.IsEmpty())
            value.Edit();
        // The caller still gets the original error after the row is restored.
        throw;
    }
}

void TdlgCustomCbteBco::CancelData()
{
    TdlgCustomCbte::CancelData();
    // The cheque is a separate dataset from the voucher, so its pending changes are cancelled here
    // as well.
    if (TMDC* mdc = TCustomDM::Find<TMDC>(); mdc && mdc->tbFPValores->Active())
        mdc->tbFPValores->Cancel();
}

void TdlgCustomCbteBco::AfterShow()
{
    // Closes the shared datasets before the base finishes, and skips this if the module no longer
    // exists.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbte->Close();
        mdc->CloseValTipos();
    }
    TdlgCustomCbte::AfterShow();
}

#include "moc_uCustomCbteBco.cpp"

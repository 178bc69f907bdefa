/*
 * Records a never-issued cheque as annulled by building a whole voucher for it and sending that to
 * the server. The single method opens the module's shared datasets, then fills a voucher row, a
 * cheque value row and a cash account movement row, in that order, and applies the voucher. The
 * definition found for the annulment process supplies types and settings that later steps read, so
 * it has to be open first. The checks made here all come before the apply, so a refused cheque
 * sends no voucher.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCbteProp.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

namespace MDCAnularChequeUnit {

// Selects both the voucher definition and the value types, so both must be configured under this
// one process.
constexpr int AnnulmentProcess = 47;
constexpr int CashPayment = 1;
constexpr int CashAccountType = 1;
// Zero is a real state here, which is why the state parameter is tested with >= 0 and not with >
// 0.
constexpr int AnnulledState = 0;

TField* field(TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

// Sets the field when the dataset has it.
void setIfAny(TClientDataSet& DataSet, const char16_t* Name, const Variant& Value)
{
    // A missing field is skipped silently, so this suits only columns that the voucher can do
    // without.
    if (TField* found = DataSet.FindField(QString::fromUtf16(Name)))
        found->SetValue(Value);
}

} // namespace MDCAnularChequeUnit

// A NroChequera or ChequeraID below 1 counts as not given, and so does a negative CbteEstID. The
// result is always 1: refusals are raised as errors, not returned.
int TMDC::AnularChequeNoEmitido(const QString& NroChq, int CtaID, int NroChequera, int ChequeraID, int CbteEstID)
{
    using namespace MDCAnularChequeUnit;
    const int cbteDefId = GetCbteService().GetPrcCbteDefId(AnnulmentProcess);
    TMDO& objects = mdo();
    // Set up before the first open, so that an error raised at any later step still closes the
    // shared datasets.
    const auto close = qScopeGuard([&] {
        tbCbte->Close();
        tbFPValores->Close();
        CloseCbteDtoRgo();
        CloseValTipos();
        CloseTalonario();
        objects.CloseCbteDef();
        objects.CloseBanco();
    });
    objects.OpenCbteDef(cbteDefId);
    TClientDataSet& definition = *objects.tbCbteDef;
    if (cbteDefId < 1 || !definition.Active() || definition.IsEmpty())
        RaiseCliError(QStringLiteral("No se pudo hallar la definición de comprobante [%1]").arg(cbteDefId));
    const TCbteProp props(cbteDefId);
    OpenValTiposByPrc(AnnulmentProcess);
    ReopenEmpty(*tbFPValores);
    ReopenCbteDtoRgo();
    ReopenEmpty(*tbCbte);
    TClientDataSet& cbte = *tbCbte;
    cbte.Append();

    TCuentas account;
    account.LoadByID(CtaID);
    if (account.ID < 1)
        RaiseCliError(QStringLiteral("Debe ingresar la entidad a la cuál se emite el comprobante."));

    QString letter = GetCbteService().GetCbteTipoLetra(field(definition, u"CBTETIPO_ID")->AsInteger());
    bool withBook = false;
    if (props.UsaTalonario()) {
        const Variant books = GetCbteService().GetPcUsrTalIds(cbteDefId, letter);
        if (!books.isArray() || books.array().isEmpty())
            RaiseCliError(QStringLiteral("No existe un talonario asignado para este comprobante."));
        // When several books are assigned, the first one is used.
        OpenTalonarioByPcUsrTal(books[0].toInt());
        withBook = tbTalonario->Active() && !tbTalonario->IsEmpty();
        if (!withBook)
            RaiseCliError(QStringLiteral("No existe un talonario asignado para este comprobante."));
    }
    // The voucher is issued on the working date: the cheque value, its due
    // date and the reconciliation check all take this date.
    const TDateTime issued = UserSession().GetWorkDate();
    // Must be set before the period check, because the field that the definition names for that
    // check may be this one.
    field(cbte, u"FEC_EMISION")->SetAsDateTime(issued);
    if (props.GetFlag(QStringLiteral("CTRL_FECHA"))) {
        TField* controlled = cbte.FindField(props.GetText(QStringLiteral("CTRL_FEC_FIELD")));
        if (!controlled)
            RaiseCliError(QStringLiteral("Incorrecta configuración del campo para aplicar el control de fechas."));
        // The lookup answers -1 when no period exists and -2 when the date lies outside it, so
        // everything up to 0 is a refusal.
        if (GetCbteCtrlFecID(cbteDefId, controlled->AsDateTime()) <= 0)
            RaiseCliError(QStringLiteral("El comprobante no se encuentra dentro de un período válido."));
    }

    const int condVta = props.CondVtaID();
    field(cbte, u"COND_VTA_ID")->SetAsInteger(condVta);
    // Text that is not a number gives 0 and is then treated as no number given. "00012345" gives
    // voucher number 12345, while the cheque value below keeps the text with its zeros.
    const int number = NroChq.trimmed().toInt();
    field(cbte, u"CBTE_LETRA")->SetAsString(withBook ? field(*tbTalonario, u"LETRA_CBTE")->AsString() : letter);
    field(cbte, u"CBTE_PTOVTA")->SetAsInteger(NroChequera);
    field(cbte, u"CBTE_NRO")->SetAsInteger(number);
    // This method does not assign F_PAGO_ID: the test reads what the row holds once COND_VTA_ID is
    // set, so keep it after that line.
    if (field(cbte, u"F_PAGO_ID")->AsInteger() == CashPayment)
        field(cbte, u"CTA_ID")->SetValue(Variant::null());
    else
        field(cbte, u"CTA_ID")->SetAsInteger(CtaID);
    setIfAny(cbte, u"BZO_ID", field(definition, u"BZO_ID")->Value());
    setIfAny(cbte, u"CBTETIPO_ID", field(definition, u"CBTETIPO_ID")->Value());
    setIfAny(cbte, u"CBTECLASIF_ID", field(definition, u"CBTECLASIF_ID")->Value());
    const Variant movement = props.CtaMovOperID();
    field(cbte, u"CTAMOV_OPER_ID")->SetValue(movement.isNull() ? Variant::null() : Variant(movement.toString().toInt()));
    field(cbte, u"CBTEDEF_ID")->SetAsInteger(cbteDefId);
    field(cbte, u"ID")->SetAsInteger(account.ID);
    if (withBook) {
        field(cbte, u"TAL_ID")->SetValue(field(*tbTalonario, u"TAL_ID")->Value());
        // The talonario fills only what the caller left out: a valid chequera or cheque number
        // stays in place.
        if (NroChequera < 1)
            field(cbte, u"CBTE_PTOVTA")->SetValue(field(*tbTalonario, u"PTO_VTA")->Value());
        if (number < 1)
            field(cbte, u"CBTE_NRO")->SetValue(field(*tbTalonario, u"NRO_CBTE")->Value());
    } else {
        if (NroChequera < 1)
            field(cbte, u"CBTE_PTOVTA")->SetAsInteger(0);
        if (number < 1)
            field(cbte, u"CBTE_NRO")->SetAsInteger(0);
    }
    // An explicit state wins, 0 included. With -1, a state already in the row is kept if it is 1
    // or more, and otherwise the definition's default is used.
    if (CbteEstID >= 0)
        field(cbte, u"CBTE_EST_ID")->SetAsInteger(CbteEstID);
    else if (field(cbte, u"CBTE_EST_ID")->AsInteger() < 1)
        field(cbte, u"CBTE_EST_ID")->SetAsInteger(props.CbteEstID());

    const int cashAccount = CtasService().GetCtaUsrPc(CashAccountType);
    TCuentas cash;
    // Has to be cleared before the load. The cash account is only the counterpart here, so the
    // user's permission on it is not asked for.
    cash.CheckPerm = false;
    cash.LoadByID(cashAccount);
    // account.ID is the bank entity behind the account, not the account's own key, which is CtaID.
    // The fill step takes no arguments, so the bank must be open around it.
    objects.OpenBanco(account.ID);
    FillCbteDatosBanco();
    objects.CloseBanco();

    // A token amount in Currency's internal units, not one hundred whole units. Voucher and value
    // must carry the same one.
    const Currency symbolic = Currency::fromRaw(100);
    TClientDataSet& value = *tbFPValores;
    value.Append();
    // Takes the row on which the value types dataset stands after opening, so nothing may move
    // that cursor before this line.
    field(value, u"VAL_TIPO_ID")->SetValue(field(*tbValTipos, u"VAL_TIPO_ID")->Value());
    field(value, u"NRO_CHQ")->SetAsString(NroChq);
    for (const char16_t* name : {u"FEC_EMISION", u"FECHA", u"FEC_CD"})
        field(value, name)->SetAsDateTime(issued);
    field(value, u"IMPORTE")->SetAsCurrency(symbolic);
    // The number must be new in its book; the server records the book the
    // number belongs to when it stores the cheque, so the value does not
    // name it (a named one counts as already used).
    if (ChequeraID < 1)
        GetChequeraIDForNewChq(CtaID, NroChq);
    else
        CheckChqNroNuevo(ChequeraID, NroChq);
    if (GetCbteService().IsPeriodoConciliado(CtaID, issued))
        RaiseCliError(QStringLiteral("La fecha de cobro del cheque pertenece a un período cuyos movimientos ya han sido "
                                     "conciliados."));
    field(value, u"CTA_ID")->SetAsInteger(CtaID);
    field(value, u"CUENTA")->SetAsString(account.Cuenta);
    field(value, u"MDA_ID")->SetAsInteger(account.GetMdaID());
    field(value, u"BCO_ID")->SetAsInteger(account.ID);
    field(value, u"BCO_NRO_CTA")->SetAsString(account.NroCta);
    field(value, u"CTA_DST_ID")->SetAsInteger(cashAccount);
    field(value, u"BENEF_CHQ")->SetAsString(QString());
    field(value, u"VAL_EST_ID")->SetAsInteger(AnnulledState);
    if (CbteEstID == AnnulledState)
        field(value, u"CTAMOV_EST_ID")->SetAsInteger(AnnulledState);
    field(cbte, u"IMPORTE")->SetAsCurrency(symbolic);
    field(cbte, u"FEC_VENC")->SetAsDateTime(issued);
    field(cbte, u"SALDO")->SetAsCurrency(Currency());
    cbte.Post();
    try {
        value.Post();
        TClientDataSet& movements = *tbFPCtas;
        movements.Append();
        // The counterpart movement goes to the cash account. It is annulled only when the caller
        // passed state 0; with -1 or any other state it gets 1.
        field(movements, u"CTA_ID")->SetAsInteger(cashAccount);
        field(movements, u"CUENTA")->SetAsString(cash.Cuenta);
        field(movements, u"CTAMOV_OPER_ID")->SetAsInteger(1);
        field(movements, u"CTAMOV_EST_ID")->SetAsInteger(CbteEstID == AnnulledState ? AnnulledState : 1);
        movements.Post();
    } catch (...) {
        if (value.State() == dsBrowse)
            value.Edit();
        throw;
    }
    // Only the voucher dataset is applied; the value and movement rows get no apply of their own,
    // so they must be posted by now.
    CheckApplyUpdates(cbte, 0, true);
    return 1;
}

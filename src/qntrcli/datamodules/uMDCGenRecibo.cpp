/*
 * Issues the receipt that settles what is still owed on one fee voucher. GenerateReciboCuota opens
 * the receipt's definition and book and hands over to BuildReciboCuota, which finds the balance,
 * applies it in full, fills the receipt and one payment value for the same amount, and saves.
 * Nothing is caught here, so an error reaches the caller after the guards have closed the sets.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "common/CliError.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

namespace MDCGenReciboUnit {

constexpr int ReceiptProcess = 3;
constexpr int ClientKind = 1;

TField* field(TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

} // namespace MDCGenReciboUnit

int TMDC::GenerateReciboCuota(int CliID, int CtaID, int CbteID, TDateTime Fecha)
{
    using namespace MDCGenReciboUnit;
    // Set before the first set is opened, so a missing book or a failed build also ends with the
    // sets closed.
    const auto close = qScopeGuard([this] {
        CloseTalonario();
        CloseValTipos();
        CloseCbteDef();
        CloseArtCptos();
        tbFPValores->Close();
    });
    OpenCbteDefByPrc(ReceiptProcess);
    const Variant books =
        GetCbteService().GetPcUsrTalIdsChecked(field(*tbCbteDef, u"CBTEDEF_ID")->AsInteger(), QStringLiteral("X"));
    OpenTalonarioByPcUsrTal(books[0].toInt());
    ReopenEmpty(*tbFPValores);
    return BuildReciboCuota(CliID, CtaID, CbteID, Fecha);
}

// Expects tbCbteDef and tbTalonario to be open, and returns the id of the new receipt.
int TMDC::BuildReciboCuota(int CliID, int CtaID, int CbteID, TDateTime Fecha)
{
    using namespace MDCGenReciboUnit;
    TMDO& objects = mdo();
    TFBClientDataSet& owed = *tbCbteSaldos;
    const auto close = qScopeGuard([&] {
        // The condition ties tbCbteSaldos to one voucher; left in place it would narrow the next
        // query made through this shared set.
        owed.ClearConditions();
        owed.Close();
        tbRecibo->Close();
        objects.CloseCliente();
        objects.ClosePerDom();
    });
    ReopenEmpty(*tbRecibo);
    objects.OpenCliente(CliID);
    FillCbteDatosCli(3);

    owed.Close();
    owed.ClearConditions();
    TParams& params = owed.Params();
    params.ParamByName(QStringLiteral("PRC_ID")).SetValue(ReceiptProcess);
    params.ParamByName(QStringLiteral("BZO_ID")).SetValue(ClientKind);
    params.ParamByName(QStringLiteral("ID")).SetValue(CliID);
    params.ParamByName(QStringLiteral("FECHA")).SetValue(Fecha);
    params.ParamByName(QStringLiteral("SIGNO")).SetValue(QStringLiteral("+"));
    params.ParamByName(QStringLiteral("CALC_RGO_VTO")).SetValue(0);
    // The parameters select the client's balances, and this condition reduces them to the one
    // voucher being paid.
    owed.AddCondition(QStringLiteral("CBTES_SALDOS.CBTE_ID"), CbteID, coEqual, true);
    owed.Open();
    if (owed.IsEmpty())
        RaiseCliError(QStringLiteral("La cuota %1 no tiene saldo pendiente.").arg(CbteID));
    // What is still owed, not the fee's whole amount: a partly paid fee is
    // only completed.
    const Currency amount = field(owed, u"SALDO")->AsCurrency();
    owed.Edit();
    // With a fee of 1000 of which 400 is paid, SALDO is 600, and 600 goes here, into the receipt
    // and into the payment value, so the three agree.
    field(owed, u"MONTO_IMPUT")->SetAsCurrency(amount);
    owed.Post();

    TClientDataSet& receipt = *tbRecibo;
    receipt.Append();
    field(receipt, u"CBTEDEF_ID")->SetValue(field(*tbCbteDef, u"CBTEDEF_ID")->Value());
    field(receipt, u"ID")->SetAsInteger(CliID);
    field(receipt, u"FEC_EMISION")->SetAsDateTime(Fecha);
    field(receipt, u"FEC_IMPUT")->SetAsDateTime(Fecha);
    field(receipt, u"TAL_ID")->SetValue(field(*tbTalonario, u"TAL_ID")->Value());
    field(receipt, u"CBTE_PTOVTA")->SetValue(field(*tbTalonario, u"PTO_VTA")->Value());
    field(receipt, u"CBTE_LETRA")->SetValue(field(*tbTalonario, u"LETRA_CBTE")->Value());
    field(receipt, u"IMPORTE")->SetAsCurrency(amount);
    // Zero because the receipt's whole amount is applied to the fee and nothing is left over.
    field(receipt, u"SALDO")->SetAsCurrency(Currency());
    receipt.Post();

    ReopenEmpty(*tbFPValores);
    TClientDataSet& values = *tbFPValores;
    values.Append();
    field(values, u"VAL_TIPO_ID")->SetAsInteger(1);
    field(values, u"VAL_EST_ID")->SetAsInteger(1);
    field(values, u"IMPORTE")->SetAsCurrency(amount);
    field(values, u"CTA_ID")->SetAsInteger(CtaID);
    field(values, u"FECHA")->SetAsDateTime(Fecha);
    field(values, u"CTAMOV_OPER_ID")->SetAsInteger(1);
    values.Post();

    // The id returned below is read after saving, from the row still open in tbRecibo; the guard
    // closes it only on leaving.
    SaveRecibo();
    return field(receipt, u"CBTE_ID")->AsInteger();
}

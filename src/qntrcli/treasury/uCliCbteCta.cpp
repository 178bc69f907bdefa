/*
 * Runs a voucher dialog on a header kept in the shared TMDC module and fills its entity from the
 * owner of the picked account. BeforeShow ties the lines to the header, opens it and names its
 * definition; the picker's callback then loads the owner and writes the owner's data row;
 * AfterShow closes the header and releases the lines. The datasets outlive the dialog, so they are
 * closed before each new use.
 */
#include "qntrcli/treasury/uCliCbteCta.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

TdlgCliCbteCta::TdlgCliCbteCta(QWidget* owner)
    : TdlgCustomCbteCta(owner)
{
}

void TdlgCliCbteCta::FormCreate()
{
    TdlgCustomCbteCta::FormCreate();
    SetDataSet(MDC().tbCbte);
    OnCuentaChange = [this](TfrmPicker& Sender, bool Found) { CuentaChanged(Sender, Found); };
}

void TdlgCliCbteCta::SetParams(const Variant& Params)
{
    TdlgCustomCbteCta::SetParams(Params);
    const VariantArray& items = Params.array();
    // Counts from zero: with three parameters or fewer the account stays -1 and ShowCtaPedido does
    // nothing.
    CtaIDPedido = items.size() > 3 ? items[3].toInt() : -1;
}

void TdlgCliCbteCta::ShowCtaPedido()
{
    if (CtaIDPedido <= 0)
        return;
    frmCta->SetCtaID(CtaIDPedido);
    if (HasTalonario())
        edFecEmision->setFocus();
    else
        edCbteNroText->setFocus();
}

void TdlgCliCbteCta::BeforeShow()
{
    TMDC& mdc = MDC();
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    TFBClientDataSet& cbte = *mdc.tbCbte;
    cbte.Close();
    cbte.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteIDToOpen());
    cbte.Open();
    // The owner's data row comes with the account.
    mdc.tbCbteDatos->Close();
    TdlgCustomCbteCta::BeforeShow();
    memNota()->clear();
    // Lines hang from the header, which must name its definition before the first one.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
}

void TdlgCliCbteCta::CuentaChanged(TfrmPicker&, bool Found)
{
    if (!Found)
        return;
    TMDO& mdo = RequireModule<TMDO>();
    // Closes the client on both ways out, the early return for an account without a client row
    // included.
    const auto close = qScopeGuard([&mdo] { mdo.CloseCliente(); });
    mdo.OpenCliente(frmCta->GetCuentas().ID);
    TFBClientDataSet& client = *mdo.tbCliente;
    if (client.IsEmpty())
        return;
    edDatos->setText(client.FieldByName(QStringLiteral("COD_CLI"))->AsString() + QStringLiteral(" - ")
                     + client.FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    MDC().FillCbteDatosCli(1);
}

bool TdlgCliCbteCta::ExceedsSaldoDisponible(Currency Total)
{
    constexpr int MoneyOut = 2;
    // A definition with no direction set is never held to the balance.
    const Variant oper = GetCtaMovOperId();
    if (oper.isEmptyOrNull() || oper.toInt() != MoneyOut || frmCta->CtaID() <= 0)
        return false;
    if (ParamSys().CA_OperaDescubierto && frmCta->GetCuentas().OperaDescubierto)
        return false;
    const TDateTime fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    // Strictly greater: with 100.00 available, a voucher for 100.00 passes and one for 100.01
    // exceeds it.
    return Total > CtasService().GetSaldoDisponible(frmCta->CtaID(), fecha);
}

void TdlgCliCbteCta::AfterShow()
{
    // Find can yield null, and then there is no header to close; the link is released either way.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbte->Close();
    m_linesLink.Release();
    TdlgCustomCbteCta::AfterShow();
}

#include "moc_uCliCbteCta.cpp"

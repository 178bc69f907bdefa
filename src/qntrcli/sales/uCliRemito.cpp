/*
 * Turns the invoice dialog into a voucher without debt: the constructor switches invoice features
 * off, the amount is the detail total alone, and the account is dropped before the inherited save.
 */
#include "qntrcli/sales/uCliRemito.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/core/uBzoCtaServices.h"

TdlgCliRemito::TdlgCliRemito(QWidget* owner)
    : TdlgCliFactura(owner)
{
    FUsaGrupo = false;
    FUsaTasaPunit = false;
    FUsaEstadoCuenta = false;
    FAlertaStkMin = false;
    FVencDesdeEmision = false;
}

Currency TdlgCliRemito::GetImporte() const { return GetTotalDet(); }

void TdlgCliRemito::RecalcTotales()
{
    TMDC& mdc = MDC();
    CalcCbtePie(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, *mdc.tbCbteDtoRgo, GetCantDec(), false, false, false);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The amount is written last, after CalcCbtePie has worked on the lines and the header is in
    // edit state.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(GetTotalDet());
}

// A delivery note owes nothing: it carries no account.
void TdlgCliRemito::PostData()
{
    if (frmCta && frmCta->CtaID() > 0)
        frmCta->Clear();
    ClearCuenta();
    TdlgCliFactura::PostData();
}

#include "moc_uCliRemito.cpp"

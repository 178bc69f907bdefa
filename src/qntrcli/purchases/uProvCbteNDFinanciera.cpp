/*
 * Adapts the base dialog to a note that is owed in full: the account cannot be edited, the totals
 * page is hidden and posting sets the balance to the amount. The list of conditions belongs to the
 * TMDL module and not to this dialog, so the filter BeforeShow puts on it has to be taken off
 * again in AfterShow.
 */
#include "qntrcli/purchases/uProvCbteNDFinanciera.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/PageControl.h"

TdlgProvCbteNDFinanciera::TdlgProvCbteNDFinanciera(QWidget* owner)
    : TdlgProvCbteFinanciera(owner)
{
    LineGetsFecha = false;
    SetImptosPercepsCaption(QStringLiteral("Impuestos / Percepc. :"));
}

void TdlgProvCbteNDFinanciera::offerCondVtaSinValores(bool Only)
{
    TMDL* mdl = TCustomDM::Find<TMDL>();
    if (!mdl)
        return;
    TFBClientDataSet& conditions = *mdl->List(QStringLiteral("tbCondVta"));
    if (!Only) {
        conditions.SetFilter(QString());
        conditions.SetFiltered(false);
        return;
    }
    // Cash is left out in each case, and on account too when the definition has TIENE_VALORES,
    // which gives "COND_VTA_ID <> 1 AND COND_VTA_ID <> 2".
    QString filter = QStringLiteral("COND_VTA_ID <> %1").arg(Contado);
    if (CbteDef && CbteDef->Props->GetFlag(QStringLiteral("TIENE_VALORES")))
        filter += QStringLiteral(" AND COND_VTA_ID <> %1").arg(CuentaCorriente);
    conditions.SetFilter(filter);
    conditions.SetFiltered(true);
}

void TdlgProvCbteNDFinanciera::BeforeShow()
{
    TdlgProvCbteFinanciera::BeforeShow();
    offerCondVtaSinValores(true);
    if (frmCta)
        frmCta->SetReadOnly(true);
    // The totals page holds nothing on this note.
    ShowTotalesPage(false);
}

// The note goes to the provider's account the definition names.
void TdlgProvCbteNDFinanciera::ProveedorChanged()
{
    TdlgProvCbteFinanciera::ProveedorChanged();
    // Repeated after the base has handled the new provider, so the account stays locked whatever
    // that did to the frame.
    if (frmCta)
        frmCta->SetReadOnly(true);
}

void TdlgProvCbteNDFinanciera::AfterShow()
{
    offerCondVtaSinValores(false);
    TdlgProvCbteFinanciera::AfterShow();
}

void TdlgProvCbteNDFinanciera::PostData()
{
    TFBClientDataSet& cbte = *DataSet();
    if (cbte.State() != dsEdit && cbte.State() != dsInsert)
        cbte.Edit();
    // Set before the base posts: a note of 500 starts with a balance of 500.
    cbte.FieldByName(QStringLiteral("SALDO"))->SetAsCurrency(cbte.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency());
    TdlgProvCbteFinanciera::PostData();
}

#include "moc_uProvCbteNDFinanciera.cpp"

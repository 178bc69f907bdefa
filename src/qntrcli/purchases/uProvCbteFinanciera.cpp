/*
 * Adapts the provider invoice dialog to vouchers made of concepts: it hides the deposit and the
 * discount panel, gives lines no deposit, and refuses to post without a line. The rest of the flow
 * stays with TdlgProvFactura, whose BeforeShow and PostData are called from the overrides.
 */
#include "qntrcli/purchases/uProvCbteFinanciera.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/ComboBoxes.h"


TdlgProvCbteFinanciera::TdlgProvCbteFinanciera(QWidget* owner)
    : TdlgProvFactura(owner)
{
    PrintsOnSave = false;
}

bool TdlgProvCbteFinanciera::PreciosConIva() const
{
    const TFBClientDataSet* cbte = DataSet();
    // Without an open voucher the answer is false, as it is for values other than "N".
    return cbte && cbte->Active() && cbte->FieldByName(QStringLiteral("DISCRIMINA_IVA"))->AsString() == u"N";
}

// Concepts move no stock.
int TdlgProvCbteFinanciera::LineDepID(const TClientDataSet*) const { return -1; }

QString TdlgProvCbteFinanciera::ProveedorChangeWarning() const
{
    const QString lineBreak = QStringLiteral("\r\r\n");
    return QStringLiteral("El Detalle del Comprobante ha cambiado.") + lineBreak +
           QStringLiteral("Si cambia de Proveedor se borrarán los Conceptos cargados.") + lineBreak +
           QStringLiteral("¿Desea continuar?");
}

void TdlgProvCbteFinanciera::BeforeShow()
{
    TdlgProvFactura::BeforeShow();
    pnlDtoRgo->setVisible(false);
    HideWithCaption(cbDepositos);
}

void TdlgProvCbteFinanciera::PostData()
{
    // Tested before the base posts, so a refused voucher has not been touched.
    if (!hasLines())
        RaiseCliError(QStringLiteral("Debe cargar al menos un concepto para generar el comprobante."));
    TdlgProvFactura::PostData();
}

#include "moc_uProvCbteFinanciera.cpp"

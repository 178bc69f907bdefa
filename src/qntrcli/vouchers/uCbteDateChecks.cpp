/*
 * Checks a voucher's dates before it is stored, raising a business error at the first rule broken
 * and returning silently otherwise. One check asks the server module for a matching period, the
 * other compares fields of the row.
 */
#include "qntrcli/vouchers/uCbteDateChecks.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

void CheckCbtePeriodoValido(const TCbteDef* CbteDef, const TClientDataSet& DataSet)
{
    if (!CbteDef || !CbteDef->Props->GetFlag(QStringLiteral("CTRL_FECHA")))
        return;
    const QString name = CbteDef->Props->GetText(QStringLiteral("CTRL_FEC_FIELD"));
    const TField* field = name.isEmpty() ? nullptr : DataSet.FindField(name);
    // Once control is switched on, an unnamed or absent field is a configuration error and does
    // not pass.
    if (!field)
        RaiseCliError(QStringLiteral("Incorrecta configuración del campo para aplicar el control de fechas."));
    // An ID below 1 means that no period covers the date.
    if (MDC().GetCbteCtrlFecID(CbteDef->CbteDefID, field->AsDateTime()) < 1)
        RaiseCliError(QStringLiteral("El comprobante no se encuentra dentro de un período válido."));
}

void CheckCbteFechasVenc(const TClientDataSet& DataSet)
{
    const TField* venc = DataSet.FindField(QStringLiteral("FEC_VENC"));
    if (!venc || venc->IsNull())
        return;
    const TField* emision = DataSet.FindField(QStringLiteral("FEC_EMISION"));
    // Equal dates pass: issued on the 10th, due on the 10th is accepted, due on the 9th is
    // refused.
    if (emision && !emision->IsNull() && venc->AsDateTime() < emision->AsDateTime())
        RaiseCliError(
            QStringLiteral("La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."));
    const TField* venc2 = DataSet.FindField(QStringLiteral("FEC_VENC2"));
    if (venc2 && !venc2->IsNull() && venc2->AsDateTime() < venc->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de segundo vencimiento del comprobante no puede ser menor que la "
                                     "fecha de primer vencimiento."));
}

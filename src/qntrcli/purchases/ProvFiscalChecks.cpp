/*
 * Reads the fiscal fields of a provider voucher's header and stops the caller, by raising an error
 * or by aborting, when they do not hold together. Fields are looked up by name through two small
 * helpers, so a dataset that lacks one is treated as having no value there. The checks write
 * nothing and do not depend on each other's order.
 */
#include "qntrcli/purchases/ProvFiscalChecks.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

namespace ProvFiscalChecksUnit {

const TField* field(const TClientDataSet& Cbte, const char* Name)
{
    return Cbte.FindField(QLatin1String(Name));
}

QString text(const TClientDataSet& Cbte, const char* Name)
{
    const TField* found = field(Cbte, Name);
    return found ? found->AsString() : QString();
}

} // namespace ProvFiscalChecksUnit

void CheckProvCAE(const TClientDataSet& Cbte)
{
    using namespace ProvFiscalChecksUnit;
    // A dataset without REGISTRO_FISCAL reads as an empty text here, so it passes.
    if (text(Cbte, "REGISTRO_FISCAL") != u"S")
        return;
    const TField* due = field(Cbte, "CAE_FEC_VENC");
    // Both are needed: a code made of blanks counts as missing, and so does a due date that is
    // null or has no field.
    if (!text(Cbte, "CAE").trimmed().isEmpty() && due && !due->IsNull())
        return;
    const QString code = text(Cbte, "CBTE_ELECTR") == u"S" ? QStringLiteral("CAE") : QStringLiteral("CAI");
    RaiseCliError(QStringLiteral("Debe ingresar %1 y Venc %2.").arg(code, code));
}

void CheckProvCAEFecVenc(const TClientDataSet& Cbte)
{
    using namespace ProvFiscalChecksUnit;
    const TField* due = field(Cbte, "CAE_FEC_VENC");
    const TField* issued = field(Cbte, "FEC_EMISION");
    // An empty CBTE_ELECTR is not checked, just an explicit "N". Equal dates pass: issued and due
    // on the 10th asks nothing, due on the 9th asks.
    if (text(Cbte, "CBTE_ELECTR") != u"N" || !due || !issued || due->IsNull() || issued->IsNull()
        || due->AsDateTime() >= issued->AsDateTime())
        return;
    if (AskWarning(QStringLiteral("La fecha de vencimiento del CAI debe ser mayor o igual a la fecha de emisión\r\r\n"
                                  "¿Continúa?"))
        != mrYes)
        Abort();
}

void CheckProvCbteNro(const TClientDataSet& Cbte)
{
    using namespace ProvFiscalChecksUnit;
    if (text(Cbte, "REGISTRO_FISCAL") != u"S" && text(Cbte, "CBTE_ELECTR") != u"S")
        return;
    const TField* point = field(Cbte, "CBTE_PTOVTA");
    const TField* number = field(Cbte, "CBTE_NRO");
    // Zero and negative numbers count as missing, like a null or absent field.
    if (!point || !number || point->IsNull() || number->IsNull() || point->AsInteger() <= 0 || number->AsInteger() <= 0)
        RaiseCliError(QStringLiteral("Debe ingresar punto de venta y número de comprobante."));
}

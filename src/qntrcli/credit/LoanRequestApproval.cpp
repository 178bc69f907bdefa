/*
 * Takes a loan request from the clerk's confirmation to the aid dialog that issues the loan. The
 * request is read through the TMDO module and checked step by step, the first failed check raising
 * an error with its reason. Only the id of the line's voucher definition outlives the check; the
 * dataset is closed before the dialog opens. The result is true only when that dialog ends with
 * mrOk.
 */
#include "qntrcli/credit/LoanRequestApproval.h"

#include "common/CliError.h"
#include "common/VoucherProcesses.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/datamodules/LoanDefinitions.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

namespace LoanRequestApprovalUnit {
// The one CBTE_EST_ID value that lets a request go on.
constexpr int PendingApproval = 7;
} // namespace LoanRequestApprovalUnit

// False covers a declined question, a line of another definition and a dialog left without mrOk; a
// request that fails a check raises an error instead.
bool ApproveLoanRequest(int RequestID, const QString& CbteDscr)
{
    using namespace LoanRequestApprovalUnit;
    const QString question = QStringLiteral("¿ Aprueba el comprobante: %1 ?\r\nSi acepta será redirigido al formulario "
                                            "de alta del préstamo para finalizar la operación.")
                                 .arg(CbteDscr);
    if (AskConfirm(question) != mrYes)
        return false;
    const int request = RequestID;
    TMDO& mdo = RequireModule<TMDO>();
    int lineDefinition = 0;
    {
        // Set up before the request is opened, so the dataset is closed on each way out of the
        // block, the raised errors included.
        const auto close = qScopeGuard([&mdo] { mdo.CloseCbteSolic(); });
        mdo.OpenCbteSolic(request);
        const TFBClientDataSet& row = *mdo.tbCbteSolic;
        // A null field reads as 0, so the "< 1" checks below refuse null, zero and negative values
        // alike.
        const auto value = [&row](const char* name) {
            const TField* field = row.FieldByName(QString::fromLatin1(name));
            return field->IsNull() ? 0 : field->AsInteger();
        };
        // Has to come first, as the checks after it read fields of the current row.
        if (!row.Active() || row.IsEmpty())
            RaiseCliError(QStringLiteral("No se encontró la solicitud."));
        // Checked on the row just read, since the request may have changed state after the clerk's
        // list was loaded.
        if (value("CBTE_EST_ID") != PendingApproval)
            RaiseCliError(QStringLiteral("La solicitud ya no se encuentra Pendiente de Aprobación."));
        const TField* due = row.FieldByName(QStringLiteral("FEC_VENC"));
        // A request without a due date is treated as expired.
        if (due->IsNull() || due->AsDateTime() < MD().GetServerDate())
            RaiseCliError(QStringLiteral("La solicitud ya se encuentra vencida."));
        if (value("LN_CRED_ID") < 1)
            RaiseCliError(QStringLiteral("La solicitud no tiene definida una línea de crédito."));
        // Copied to the outer variable because the row is closed when this block ends.
        lineDefinition = value("LN_CBTEDEF_ID");
        if (lineDefinition < 1)
            RaiseCliError(QStringLiteral("La línea de crédito asociada a la solicitud no tiene definido un tipo de "
                                         "comprobante a generar."));
        if (value("TASA_INT_ID") < 1)
            RaiseCliError(QStringLiteral("La solicitud no tiene definida una tasa de servicio."));
        const TField* amount = row.FieldByName(QStringLiteral("IMP_SOLICITADO"));
        // Null, zero and negative amounts are all refused.
        if (amount->IsNull() || amount->AsCurrency() <= Currency())
            RaiseCliError(QStringLiteral("La solicitud no tiene un importe solicitado válido."));
        if (value("CUOTAS") < 1)
            RaiseCliError(QStringLiteral("La solicitud no tiene un número de cuotas válido."));
    }
    // Only a line of the economic aid's definition is issued from here.
    if (lineDefinition != EconomicAidDefinition())
        return false;
    int result = 0;
    {
        const auto hourglass = NewCursorSnapshot();
        // The dialog is opened for insertion and receives the request id as its last argument,
        // which ties the new aid to this request.
        result = Execute<TdlgCliCbteAyudaEcon>({int(dmInsert), 0, VoucherProcesses::EconomicAid, request});
    }
    return result == mrOk;
}

/*
 * Carries a clerk's requests to annul, reject, revert or release to the server modules TMDN and
 * TMDC, and turns the answers into messages and return values. Annulling and rejecting bring back
 * a Variant whose first element is true when the server refused; the refusal dialogs or the
 * message text are built from it. Except in AnularCbteLeg, the server call sits in a block of its
 * own with the hourglass, so the cursor is restored before a message opens. RevertirCbteElectr
 * lets errors go on to its caller, while the other entry points catch an Exception and show it or
 * return its text.
 */
#include "qntrcli/vouchers/uCbteAnulacion.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/RevertibleVoucherTypes.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteAnulExcept.h"
#include "qntrcli/vouchers/uCbteMotivo.h"
#include "qntrcli/vouchers/uFCEAnul.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

namespace CbteAnulacionUnit {

// The electronic credit invoice, annulled or rejected by its buyer.
constexpr int CreditInvoice = 107;
// The processes whose vouchers revert a credit invoice and the others.
constexpr int CreditInvoiceReversal = 145;
constexpr int VoucherReversal = 72;

// A list without the voucher's type leaves the decision to the server.
bool revertible(const TFBClientDataSet& DataSet)
{
    // A Null type counts like a missing field, so a voucher is refused here just when its type is
    // known and not revertible.
    const TField* type = DataSet.FindField(QStringLiteral("CBTETIPO_ID"));
    return !type || type->IsNull() || RevertibleVoucherTypes::isRevertible(type->AsInteger());
}

// Looks the module up on each call and raises when there is none, so callers inside a try block
// report that the same way as a server error.
TMDN& annulment()
{
    TMDN* module = TCustomDM::Find<TMDN>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de anulaciones no fue creado"));
    return *module;
}

} // namespace CbteAnulacionUnit

bool AnularCbte(int CbteId, const QString& Pregunta, TFBClientDataSet& DataSet, bool Refrescar)
{
    bool result = false;
    if (AskConfirm(Pregunta) != mrYes)
        return result;
    try {
        Variant reply;
        {
            const auto hourglass = NewCursorSnapshot();
            reply = CbteAnulacionUnit::annulment().AnnulCbte(CbteId);
        }
        if (reply[0].toBool()) {
            ShowAnulExceptions(reply, CbteId, Pregunta);
            return result;
        }
        // Set before the rows are read again: if that raises, the error is shown, yet the caller
        // still learns that the voucher was annulled.
        result = true;
        const auto hourglass = NewCursorSnapshot();
        DataSet.DisableControls();
        // The guard enables the controls again even when the rereading raises; without it they
        // would stay disabled after the error message.
        const auto enable = qScopeGuard([&DataSet] { DataSet.EnableControls(); });
        if (Refrescar) {
            DataSet.Refresh();
        } else {
            DataSet.Close();
            DataSet.Open();
        }
    } catch (const Exception& e) {
        ShowExceptMsg(e.message());
    }
    return result;
}

void AnularCbteLeg(int CbteId, QString& Msg)
{
    // An empty Msg is the sign of success, so text left from the previous voucher of a batch has
    // to go first.
    Msg.clear();
    try {
        const Variant reply = CbteAnulacionUnit::annulment().AnnulCbte(CbteId);
        if (reply[0].toBool()) {
            Msg = reply[1].toString();
            // A refusal with a blank text still needs a message, or the caller would take it for
            // an annulment.
            if (Msg.trimmed().isEmpty())
                Msg = QStringLiteral("La anulación falló");
        }
    } catch (const Exception& e) {
        Msg = QStringLiteral("La anulación falló: ") + e.message();
    }
}

bool RechazarCbte(int CbteId, const QString& Dscr)
{
    const QString question = QStringLiteral("¿ Rechaza el comprobante: %1 ?").arg(Dscr);
    if (AskConfirm(question) != mrYes)
        return false;
    // Declared outside the block because it outlives the dialog, which is destroyed before the
    // server is called. Element 0 is the reason's text, element 1 its number.
    Variant reason;
    {
        auto dialog = CreateUnownedForm<TdlgCbteMotivo>();
        dialog->MotivoRequired = true;
        dialog->Titulo = QStringLiteral("Ingrese el motivo del rechazo:");
        dialog->Descripcion = Dscr;
        if (dialog->ShowWithParams({}, reason) != mrOk)
            return false;
    }
    const QString motivo = reason[0].toString();
    const int clasif = reason[1].toInt();
    // An empty reason ends the call without a message and nothing is sent, even though the dialog
    // was told to require one.
    if (motivo.isEmpty())
        return false;
    try {
        Variant reply;
        {
            const auto hourglass = NewCursorSnapshot();
            reply = CbteAnulacionUnit::annulment().RejectCbte(CbteId, motivo, clasif);
        }
        if (reply[0].toBool()) {
            ShowRejectExceptions(reply, CbteId, question, motivo, clasif);
            return false;
        }
        return true;
    } catch (const Exception& e) {
        ShowExceptMsg(e.message());
    }
    return false;
}

bool LiberarCheque(int ValId, const QString& Pregunta)
{
    if (AskConfirm(Pregunta) != mrYes)
        return false;
    try {
        // Kept outside the hourglass block so that the message below can use it. A missing module
        // raises inside the try and is shown like a server error.
        bool released = false;
        {
            const auto hourglass = NewCursorSnapshot();
            TMDC* module = TCustomDM::Find<TMDC>();
            if (!module)
                throw Exception(QStringLiteral("El módulo de comprobantes no fue creado"));
            released = module->ReleaseChq(ValId);
        }
        MsgInfo(released ? QStringLiteral("El cheque se liberó correctamente.")
                         : QStringLiteral("El cheque no se pudo liberar."));
        return released;
    } catch (const Exception& e) {
        ShowExceptText(e.message());
    }
    return false;
}

void RevertirCbteElectr(int CbteId, const QString& Pregunta, TFBClientDataSet& DataSet, bool Refrescar)
{
    using namespace CbteAnulacionUnit;
    TField* definition = DataSet.FindField(QStringLiteral("CBTEDEF_ID"));
    // A missing or Null definition becomes -1, which takes the path of the ordinary vouchers: the
    // question, then process 72.
    const int definitionId = definition && !definition->IsNull() ? definition->AsInteger() : -1;
    if (!revertible(DataSet))
        RaiseCliError(QStringLiteral("Por el momento, esta opción solo permite revertir facturas de crédito "
                                     "electrónicas, notas de débito, recibos y facturas fiscales."));
    bool started = false;
    // Stays -1 when the server call raises, so tell reports a failure without being told of the
    // error. A returned 0 is a failure too, while 512 is shown as the CID and, with Refrescar, has
    // the rows read again.
    int cid = -1;
    auto tell = [&] {
        if (!started)
            return;
        if (cid <= 0) {
            MsgInfo(QStringLiteral("No se pudo realizar la reversión del comprobante electrónico. Consulte el log."));
            return;
        }
        MsgInfo(QStringLiteral("La reversión del comprobante electrónico fue exitosa. Consulte el CID: %1").arg(cid));
        if (Refrescar)
            DataSet.Refresh();
    };
    auto reverse = [&](int PrcID, const QString& Texto1, const QString& Texto2) {
        started = true;
        // The outcome is told whatever the call did; its error then goes on.
        try {
            const auto hourglass = NewCursorSnapshot();
            cid = annulment().ReverseCbteElec(CbteId, PrcID, Texto1, Texto2);
        } catch (...) {
            // Unwinding has already ended the hourglass here. The bare throw below passes on the
            // original exception with its type.
            tell();
            throw;
        }
        tell();
    };
    if (definitionId == CreditInvoice) {
        // The state is checked before the dialog opens, so the clerk fills in nothing for an
        // invoice that is refused anyway: 15 and 18 as annulled or rejected, 19 as accepted.
        const int state = DataSet.FieldByName(QStringLiteral("CBTE_EST_ID"))->AsInteger();
        if (state == 15 || state == 18)
            RaiseCliError(QStringLiteral("La factura de crédito electrónica ya se encuentra anulada/rechazada."));
        if (state == 19)
            RaiseCliError(QStringLiteral("La factura de crédito electrónica esta aceptada."));
        auto dialog = CreateUnownedForm<TdlgFCEAnul>();
        Variant data;
        if (dialog->ShowWithParams({}, data) != mrOk)
            return;
        // The two texts typed in the dialog go along with the credit invoice; the other vouchers
        // send empty ones.
        reverse(CreditInvoiceReversal, data[0].toString(), data[1].toString());
        return;
    }
    if (AskConfirm(Pregunta) == mrYes)
        reverse(VoucherReversal, QString(), QString());
}

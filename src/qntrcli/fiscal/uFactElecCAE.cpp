/*
 * Asks for the C.A.E. of the voucher in a list row. SolicitarCbteCAE opens the stored voucher,
 * runs checkRequest on it and closes it again, and only then asks the clerk to confirm and calls
 * the service. The checks raise, whereas a failed request ends in the result dialog and false. The
 * rules passed in decide which checks apply and whether the web service is read from the voucher
 * or from the row.
 */
#include "qntrcli/fiscal/uFactElecCAE.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/uFactElecMsg.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

namespace FactElecCAEUnit {

// A null field becomes -1, so tests such as "less than 1" treat a missing identifier like an
// invalid one.
int integerOf(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FieldByName(QString::fromLatin1(Name));
    return field->IsNull() ? -1 : field->AsInteger();
}

QString textOf(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name))->AsString();
}

void checkWebService(int WebServID, int PointOfSale)
{
    // A null WEB_SERV_ID arrives as -1 and is refused here along with 0; the point of sale is used
    // only in the message.
    if (WebServID < 1)
        RaiseCliErrorFmt(QStringLiteral("Este punto de venta [%d] no está habilitado para facturación electrónica."),
                         {PointOfSale});
}

// The checks on the stored voucher, in the order the clerk hears them;
// leaves the web service to ask in WebServID.
void checkRequest(const TClientDataSet& Cbte, const TClientDataSet& Row, const TCaeRequestRules& Rules,
                  int& WebServID)
{
    // An empty CbteTipos list refuses every voucher, so each caller has to name its types.
    if (!Rules.CbteTipos.contains(integerOf(Cbte, "CBTETIPO_ID")))
        RaiseCliErrorFmt(QStringLiteral("Este tipo de comprobante [%s] no está habilitado para facturación electrónica."),
                         {textOf(Cbte, "CBTE_DSCR")});
    if (Rules.CheckLetterAndBook) {
        const QString letter = textOf(Cbte, "CBTE_LETRA");
        if (letter != u"A" && letter != u"B" && letter != u"C")
            RaiseCliErrorFmt(
                QStringLiteral("Este letra de comprobante [%s] no está habilitada para facturación electrónica."),
                {letter});
    }
    // A voucher that already has a C.A.E. stops here, before a second request can be sent for it.
    if (!textOf(Cbte, "CAE").isEmpty())
        RaiseCliErrorFmt(QStringLiteral("Este comprobante ya tiene un C.A.E. asignado [%s]."), {textOf(Cbte, "CAE")});
    const int talId = integerOf(Cbte, "TAL_ID");
    if (Rules.CheckLetterAndBook && talId < 1)
        RaiseCliError(QStringLiteral("El comprobante no tiene un Talonario asociado."));
    // Exactly one of the two WebServFromCbte blocks runs, so WebServID is set once; their places
    // around the permission check decide which message comes first when both would fail.
    if (Rules.WebServFromCbte) {
        WebServID = integerOf(Cbte, "WEB_SERV_ID");
        checkWebService(WebServID, integerOf(Cbte, "CBTE_PTOVTA"));
    }
    // A negative answer means that this user may not work with the voucher's book.
    if (GetCbteService().GetCbtePcUsrTalId(talId) < 0)
        RaiseCliError(QStringLiteral("El usuario no tiene permiso para operar con este Talonario."));
    if (!Rules.WebServFromCbte) {
        WebServID = integerOf(Row, "WEB_SERV_ID");
        checkWebService(WebServID, integerOf(Row, "CBTE_PTOVTA"));
    }
}

} // namespace FactElecCAEUnit

bool SolicitarCbteCAE(const TClientDataSet& Row, const QString& CbteDscr, const TCaeRequestRules& Rules)
{
    using namespace FactElecCAEUnit;
    const int cbteId = integerOf(Row, "CBTE_ID");
    // A row with no voucher, where CBTE_ID is null or 0, ends quietly with false and no message.
    if (cbteId <= 0)
        return false;
    TMDO& objects = *TCustomDM::Find<TMDO>();
    int webServId = -1;
    {
        objects.OpenCbte(cbteId);
        // The guard closes the voucher at the end of this block even when checkRequest raises, so
        // it is not left open while the clerk reads the question.
        const auto close = qScopeGuard([&objects] { objects.CloseCbte(); });
        checkRequest(*objects.tbCbte, Row, Rules, webServId);
    }
    // Asked after the checks, so the clerk confirms only a voucher that passed them; any answer
    // but yes sends nothing.
    if (AskConfirm(QStringLiteral("¿ Solicita C.A.E. para el comprobante: %1 ?").arg(CbteDscr)) != mrYes)
        return false;
    const QString refused = QStringLiteral(" No se pudo obtener el C.A.E.");
    Variant reply;
    try {
        // Lives only inside the try block, so the snapshot is gone before a result dialog opens,
        // on success and on failure alike.
        const auto hourglass = NewCursorSnapshot();
        reply = GetCbteService().SolicitarCae(webServId, cbteId);
    } catch (const Exception& e) {
        ShowFactElecMsg(true, refused, e.message());
        return false;
    }
    // Element 0 tells whether the request failed, 1 holds the C.A.E. and 2 the message. For
    // example, a reply of true, "", "text" shows the refusal title over "text" and returns false.
    if (reply[0].toBool()) {
        ShowFactElecMsg(true, refused, reply[2].toString());
        return false;
    }
    ShowFactElecMsg(false, QStringLiteral(" El C.A.E. fue obtenido: %1").arg(reply[1].toString()), reply[2].toString());
    return true;
}

/*
 * Runs the X or Z closing on the fiscal printer assigned to the session's computer. The menu
 * actions call CierreFiscal, which asks the voucher service for the printer's id and either tells
 * the clerk why there is none or passes it to runOnPrinter. That reads the printer's row, gets the
 * driver for its brand and sets port and model before it sends the closing.
 */
#include "qntrcli/fiscal/uCierreFiscal.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMenuActions.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/uImpresoraFiscal.h"
#include "vcl/MessageDialogs.h"

#include <QScopeGuard>

namespace CierreFiscalUnit {

constexpr int PcNotRegistered = -1;

void runOnPrinter(TCierreFiscal Kind, int ImprFiscalID)
{
    TMDR& mdr = MDR();
    mdr.OpenImprFiscal(ImprFiscalID);
    // Set before the first check, so the row is closed again when it is missing, when no driver is
    // found or when the closing itself fails.
    const auto closeRow = qScopeGuard([&mdr] { mdr.CloseImprFiscal(); });
    TFBClientDataSet& row = *mdr.tbImprFiscal;
    if (row.IsEmpty())
        RaiseCliErrorFmt(u"No se encontró la impresora fiscal [%d]."_qs, {ImprFiscalID});
    const QString marca = row.FieldByName(u"MARCA"_qs)->AsString();
    std::unique_ptr<IImpresoraFiscal> driver = RequireImpresoraFiscal(marca);
    driver->SetPuerto(row.FieldByName(u"PUERTO"_qs)->AsInteger());
    driver->SetModelo(row.FieldByName(u"MODELO"_qs)->AsInteger());
    if (Kind == TCierreFiscal::X)
        driver->CierreX();
    else
        driver->CierreZ();
}

} // namespace CierreFiscalUnit

void CierreFiscal(TCierreFiscal Kind)
{
    using namespace CierreFiscalUnit;
    const QString pc = UserSession().LoginInfo.ComputerName;
    const int id = GetCbteService().GetPcImprFiscalId(pc);
    // An id of 4 goes to the printer, -1 reports an unregistered computer, and 0 or -2 reports
    // that no printer is assigned.
    if (id > 0) {
        // A failure leaves by exception here, so the message below is shown only once the driver's
        // call has returned.
        runOnPrinter(Kind, id);
        // The closing's paper stays at the printer: the clerk at the desk is told it ran.
        MsgInfo(u"Se realizó el Cierre "_qs + (Kind == TCierreFiscal::X ? u"X"_qs : u"Z"_qs) +
                u" en la Impresora Fiscal de esta PC ["_qs + pc + u"]."_qs);
    } else if (id == PcNotRegistered)
        MsgInfo(u"La PC ["_qs + pc + u"] no ha sido registrada en el sistema."_qs);
    else
        // No usable printer id, whatever the server answered, is no printer: never a silent closing.
        MsgInfo(u"No se encontró una Impresora Fiscal asociada a esta PC ["_qs + pc + u"]."_qs);
}

void RegisterCierreFiscalActions()
{
    RegisterMenuAction(u"acCierre_X"_qs, [] { CierreFiscal(TCierreFiscal::X); });
    RegisterMenuAction(u"acCierre_Z"_qs, [] { CierreFiscal(TCierreFiscal::Z); });
}

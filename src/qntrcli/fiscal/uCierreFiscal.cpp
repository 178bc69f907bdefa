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
constexpr int PcWithoutPrinter = -2;

void runOnPrinter(TCierreFiscal Kind, int ImprFiscalID)
{
    TMDR& mdr = MDR();
    mdr.OpenImprFiscal(ImprFiscalID);
    const auto closeRow = qScopeGuard([&mdr] { mdr.CloseImprFiscal(); });
    TFBClientDataSet& row = *mdr.tbImprFiscal;
    if (row.IsEmpty())
        RaiseCliErrorFmt(u"No se encontró la impresora fiscal [%d]."_qs, {ImprFiscalID});
    const QString marca = row.FieldByName(u"MARCA"_qs)->AsString();
    std::unique_ptr<IImpresoraFiscal> driver = CreateImpresoraFiscal(marca);
    if (!driver)
        RaiseCliErrorFmt(u"No hay un controlador para la marca de impresora fiscal [%s]."_qs, {marca.trimmed()});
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
    if (id > 0)
        runOnPrinter(Kind, id);
    else if (id == PcWithoutPrinter)
        MsgInfo(u"No se encontró una Impresora Fiscal asociada a esta PC ["_qs + pc + u"]."_qs);
    else if (id == PcNotRegistered)
        MsgInfo(u"La PC ["_qs + pc + u"] no ha sido registrada en el sistema."_qs);
}

void RegisterCierreFiscalActions()
{
    RegisterMenuAction(u"acCierre_X"_qs, [] { CierreFiscal(TCierreFiscal::X); });
    RegisterMenuAction(u"acCierre_Z"_qs, [] { CierreFiscal(TCierreFiscal::Z); });
}

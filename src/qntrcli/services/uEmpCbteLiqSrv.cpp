/*
 * Adapts the general liquidation window to services. serviceKind hands the base its process
 * numbers, names and texts; the overrides open the service dialogs, count the clients of an
 * invoicing run and pass the run to the MDC module. The module reports progress through a callback
 * that is set in FormCreate and cleared in FormDestroy.
 */
#include "qntrcli/services/uEmpCbteLiqSrv.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uLiqInvoicing.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/services/uEmpCbteLiqSrvEdit.h"
#include "qntrcli/services/uEmpCbteLiqSrvInsert.h"

#include <QScopeGuard>
#include <QSet>

namespace EmpCbteLiqSrvUnit {

constexpr int SettlementProcess = 120;
constexpr int InvoiceProcess = 121;
constexpr int CurrentAccountSale = 2;
constexpr int ServiceRateCategory = 5;

TCustomEmpCbteLiq::TKind serviceKind()
{
    TCustomEmpCbteLiq::TKind kind{QStringLiteral("Liquidación de servicios"), SettlementProcess, InvoiceProcess,
                                  QStringLiteral("prCbtesLiqServicios"), QStringLiteral("prCbteLiqSrvFact"),
                                  QStringLiteral("servicios"),
                                  QStringLiteral("La Liquidación seleccionada no presenta servicios pendientes de "
                                                 "facturar.")};
    // The braces above fill the first members by position, so their order has to follow TKind;
    // these two are set by name.
    kind.RateCategory = ServiceRateCategory;
    kind.LiquidationNamesDefinition = true;
    return kind;
}

} // namespace EmpCbteLiqSrvUnit

TwndEmpCbteLiqSrv::TwndEmpCbteLiqSrv(QWidget* owner) : TCustomEmpCbteLiq(EmpCbteLiqSrvUnit::serviceKind(), owner) {}

void TwndEmpCbteLiqSrv::FormCreate()
{
    TCustomEmpCbteLiq::FormCreate();
    // The callback holds this window, so it must not outlive it; FormDestroy clears it before the
    // inherited teardown.
    MDC().OnFactServiciosProgress = [this](QObject*, int Position) { FacturarProgress(Position); };
}

void TwndEmpCbteLiqSrv::FormDestroy()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->OnFactServiciosProgress = nullptr;
    TCustomEmpCbteLiq::FormDestroy();
}

int TwndEmpCbteLiqSrv::NewLiquidacion() { return TdlgEmpCbteLiqSrv::NewCbte(EmpCbteLiqSrvUnit::SettlementProcess); }

int TwndEmpCbteLiqSrv::EditLiquidacion(int CbteID) { return TdlgEmpCbteLiqSrvEdit::EditCbte(CbteID); }

// The clients the run walks, and those with a service left to invoice, each
// counted once wherever its rows come.
TCustomEmpCbteLiq::TInvoicingRun TwndEmpCbteLiqSrv::InvoicingRun(int CbteID)
{
    TMDQ& queries = RequireModule<TMDQ>();
    // Set up before the query is opened, so the query is closed on every way out, an exception
    // included.
    const auto close = qScopeGuard([&queries] { queries.CloseCliSrvGenFact(); });
    queries.OpenCliSrvGenFact(CbteID);
    TClientDataSet& services = *queries.tbCliSrvGenFact;
    QSet<int> clients;
    // A client counts as pending if at least one of its rows is not "S". Rows 7 "N", 7 "S", 9 "S"
    // and 7 "N" leave only client 7 in the set, so the count is 1.
    for (services.First(); services.Active() && !services.Eof(); services.Next())
        if (services.FieldByName(QStringLiteral("FACTURADO"))->AsString() != u"S")
            clients.insert(services.FieldByName(QStringLiteral("CLI_ID"))->AsInteger());
    // Both counts are taken while the query is still open, as the guard closes it only after the
    // result is built. The first comes from grouping all the rows, invoiced ones included.
    return {int(TLiqInvoicing::GroupRows(services, ServiceInvoicingParties()).size()), int(clients.size())};
}

void TwndEmpCbteLiqSrv::Facturar(int CbteID, int CbteDefID, int CbteGrpID, int PtoVta, int TasaID, Currency TasaPorc,
                                 TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc)
{
    MDC().FacturarLiqServicios(CbteID, CbteDefID, CbteGrpID, PtoVta, EmpCbteLiqSrvUnit::CurrentAccountSale, TasaID,
                               TasaPorc, Periodo, FecEmision, FecVenc);
}

#include "moc_uEmpCbteLiqSrv.cpp"

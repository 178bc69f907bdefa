/*
 * Bills the services of one liquidation, with the services of a client group going together onto
 * one invoice. FacturarLiqServicios starts the run, opens the service list and gives InvoiceGroups
 * the callbacks for finding, building and annulling. BuildFacturaServicio takes the group's
 * service ids as one Variant array, loads their liquidation rows and lets the active run, found
 * through TLiqInvoicing::Running(), write the invoice.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uLiqInvoicing.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"

#include <QScopeGuard>

namespace MDCFactServiciosUnit {

constexpr int ServiceInvoicing = 121;

TLiqInvoicing::TKind serviceKind()
{
    TLiqInvoicing::TKind kind{ServiceInvoicing, QStringLiteral("Log de facturación de servicios------------------------"),
                              QStringLiteral("Log de Facturación de servicios")};
    kind.StoredTaxes = true;
    kind.PieSecondOption = true;
    return kind;
}

} // namespace MDCFactServiciosUnit

// ByParty belongs with the callbacks set later: Build reads all the items of a group, and Annul
// needs only the client.
TLiqInvoicing::TParties ServiceInvoicingParties()
{
    TLiqInvoicing::TParties clients;
    clients.PartyField = QStringLiteral("CLI_ID");
    clients.ItemField = QStringLiteral("CLI_SERV_ID");
    clients.ByParty = true;
    return clients;
}

int TMDC::FacturarLiqServicios(int CbteLiqID, int CbteDefID, int CbteGrpID, int PtoVta, int CondVtaID,
                               int PunitTasaID, Currency PunitTasaPorc, TDateTime Periodo, TDateTime FecEmision,
                               TDateTime FecVenc)
{
    using namespace MDCFactServiciosUnit;
    // Resolved before the lambdas capture it by reference, so the Build callback passes on this
    // date and not the one the caller gave.
    FecVenc = TLiqInvoicing::DueDate(FecVenc, Periodo);
    TLiqInvoicing invoicing(*this, OnFactServiciosProgress, serviceKind(), CbteLiqID, CbteDefID, Periodo);
    TMDQ& queries = GenModule<TMDQ>();
    const auto closeServices = qScopeGuard([&queries] { queries.CloseCliSrvGenFact(); });
    queries.OpenCliSrvGenFact(CbteLiqID);
    TLiqInvoicing::TParties clients = ServiceInvoicingParties();
    clients.PrefixFormat = QStringLiteral("[CliServicioID: %1] %2 - %3: ");
    // The search for an earlier invoice goes by single service and client, although the invoice
    // itself is built for the whole group.
    clients.FindExisting = [&](int CliServID, int CliID) {
        return GetCbteService().FindFactServicioPeriodo(CbteLiqID, CliServID, CliID);
    };
    clients.ExistingText =
        QStringLiteral("Ya se ha facturado el servicio en el período seleccionado. Consulte el cbte CID: %1");
    clients.Build = [&](const TLiqInvoicing::TGroup& Client, const QString& Letra, int CtaID, bool Discrimina) {
        // Collects the whole group, so services 31 and 32 of one client reach BuildFacturaServicio
        // as a two-element array and share an invoice.
        VariantArray services;
        for (const int service : Client.Items)
            services.append(service);
        return BuildFacturaServicio(CbteLiqID, PtoVta, CbteDefID, Letra, Client.CliID, Variant(services), CondVtaID,
                                    CtaID, CbteGrpID, PunitTasaID, PunitTasaPorc, Discrimina, Periodo, FecEmision,
                                    FecVenc, true);
    };
    // No service id is passed, unlike for rents: the invoice stands for the client's whole group.
    clients.Annul = [&](int CbteID, const TLiqInvoicing::TGroup& Client) {
        return GenModule<TMDN>().AnnulCbteFactSrv(CbteLiqID, CbteID, Client.CliID);
    };
    return invoicing.InvoiceGroups(*queries.tbCliSrvGenFact, CondVtaID, PtoVta, clients);
}

int TMDC::BuildFacturaServicio(int CbteLiqID, int PtoVta, int CbteDefID, const QString& Letra, int CliID,
                               const Variant& CliServIDs, int CondVtaID, int CtaID, int CbteGrpID, int PunitTasaID,
                               Currency PunitTasaPorc, bool DiscriminaIva, TDateTime Periodo, TDateTime FecEmision,
                               TDateTime FecVenc, bool KeepImptos)
{
    Q_UNUSED(PtoVta);
    Q_UNUSED(CbteDefID);
    // The stored taxes are always kept: the liquidation is what the clerk agreed.
    Q_UNUSED(KeepImptos);
    // The run comes from the enclosing FacturarLiqServicios call, so a call made with no run
    // active is refused before any table is opened.
    TLiqInvoicing* invoicing = TLiqInvoicing::Running();
    if (!invoicing)
        RaiseCliError(QStringLiteral("La factura de servicios se genera dentro de la facturación de su liquidación."));
    const TLiqInvoicing::TParty party = invoicing->LoadParty(CliID);
    // The log prefix has room for one id, so the first service names the group: 31 and 32 give
    // "[CliServicioID: 31]". An empty array, or a value that is no array, gives 0.
    const int firstService = CliServIDs.isArray() && CliServIDs.count() > 0 ? CliServIDs[0].toInt() : 0;
    const QString prefix =
        QStringLiteral("[CliServicioID: %1] %2 - %3: ").arg(firstService).arg(party.CodCli, party.RzSoc);
    // Set before the open, so the table is closed even if opening it throws; on success it closes
    // only after BuildFactura has read it.
    const auto closeServices = qScopeGuard([this] { CloseCbteLiqSrv(); });
    OpenCbteLiqSrv(CbteLiqID, CliServIDs, CliID);
    const TLiqInvoicing::THeader header{CliID, Letra, CondVtaID, CtaID, CbteGrpID, PunitTasaID,
                                       PunitTasaPorc, DiscriminaIva, Periodo, FecEmision, FecVenc};
    // No relation callback is passed: with several services on one invoice there is no single id
    // to store, as there is for a rent.
    return invoicing->BuildFactura(header, *tbCbteLiqSrv, prefix, nullptr);
}

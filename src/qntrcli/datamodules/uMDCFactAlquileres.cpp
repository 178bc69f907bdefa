/*
 * Bills the rents of one liquidation and returns the result of the shared invoicing run.
 * FacturarLiqAlquileres starts the run, opens the list of rents and passes InvoiceGroups the
 * callbacks that find an existing invoice, build a new one or annul one. The build callback leads
 * to BuildFacturaAlquiler, which is not given the run as an argument: it picks it up through
 * TLiqInvoicing::Running() and so works only while one is active.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uLiqInvoicing.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"

#include <QDate>
#include <QScopeGuard>

namespace MDCFactAlquileresUnit {

constexpr int RentInvoicing = 100;

TLiqInvoicing::TKind rentKind()
{
    return {RentInvoicing, QStringLiteral("Log de facturación de alquileres------------------------"),
            QStringLiteral("Log de Facturación de alquileres")};
}

} // namespace MDCFactAlquileresUnit

// Holds only the columns that key a rent; the log texts and the callbacks, which need the locals
// of a running call, are added by FacturarLiqAlquileres.
TLiqInvoicing::TParties RentInvoicingParties()
{
    TLiqInvoicing::TParties rents;
    rents.PartyField = QStringLiteral("CLI_FACT_ID");
    rents.ItemField = QStringLiteral("ALQUILER_ID");
    return rents;
}

int TMDC::FacturarLiqAlquileres(int CbteLiqID, int CbteDefID, int CbteGrpID, int PtoVta, int CondVtaID,
                                int PunitTasaID, Currency PunitTasaPorc, TDateTime Periodo, TDateTime FecEmision,
                                TDateTime FecVenc)
{
    using namespace MDCFactAlquileresUnit;
    // Must come before the lambdas: they capture FecVenc by reference, and the invoices have to
    // carry this resolved date.
    FecVenc = TLiqInvoicing::DueDate(FecVenc, Periodo);
    TLiqInvoicing invoicing(*this, OnFactAlquileresProgress, rentKind(), CbteLiqID, CbteDefID, Periodo);
    TMDQ& queries = GenModule<TMDQ>();
    // Declared after invoicing, so the rent list closes before the run object is destroyed, also
    // when an exception leaves the method.
    const auto closeRents = qScopeGuard([&queries] { queries.CloseCliAlqGenFact(); });
    queries.OpenCliAlqGenFact(CbteLiqID);
    TLiqInvoicing::TParties rents = RentInvoicingParties();
    rents.PrefixFormat = QStringLiteral("[AlquilerID: %1] %2 - %3: ");
    rents.FindExisting = [&](int AlquilerID, int CliID) {
        return GetCbteService().FindFactAlquilerPeriodo(CbteLiqID, AlquilerID, CliID);
    };
    rents.ExistingText =
        QStringLiteral("Ya se ha facturado el alquiler en el período seleccionado. Consulte el cbte CID: %1");
    // An invoice covers a single rent, so only the first item of the group is passed on, and Annul
    // uses that same item.
    rents.Build = [&](const TLiqInvoicing::TGroup& Rent, const QString& Letra, int CtaID, bool Discrimina) {
        return BuildFacturaAlquiler(CbteLiqID, PtoVta, CbteDefID, Letra, Rent.CliID, Rent.Items.value(0), CondVtaID,
                                    CtaID, CbteGrpID, PunitTasaID, PunitTasaPorc, Discrimina, Periodo, FecEmision,
                                    FecVenc);
    };
    rents.Annul = [&](int CbteID, const TLiqInvoicing::TGroup& Rent) {
        return GenModule<TMDN>().AnnulCbteFactAlq(CbteLiqID, CbteID, Rent.Items.value(0), Rent.CliID);
    };
    return invoicing.InvoiceGroups(*queries.tbCliAlqGenFact, CondVtaID, PtoVta, rents);
}

int TMDC::BuildFacturaAlquiler(int CbteLiqID, int PtoVta, int CbteDefID, const QString& Letra, int CliID,
                               int AlquilerID, int CondVtaID, int CtaID, int CbteGrpID, int PunitTasaID,
                               Currency PunitTasaPorc, bool DiscriminaIva, TDateTime Periodo, TDateTime FecEmision,
                               TDateTime FecVenc)
{
    using namespace MDCFactAlquileresUnit;
    Q_UNUSED(PtoVta);
    Q_UNUSED(CbteDefID);
    TLiqInvoicing* invoicing = TLiqInvoicing::Running();
    if (!invoicing)
        RaiseCliError(QStringLiteral("La factura de un alquiler se genera dentro de la facturación de su liquidación."));
    const TLiqInvoicing::TParty party = invoicing->LoadParty(CliID);
    // Same format as PrefixFormat, so log lines of both origins match: rent 7 of client C01,
    // Norte, gives "[AlquilerID: 7] C01 - Norte: ".
    const QString prefix = QStringLiteral("[AlquilerID: %1] %2 - %3: ").arg(AlquilerID).arg(party.CodCli, party.RzSoc);
    const auto closeConcepts = qScopeGuard([this] { CloseCbteLiqAlqCptos(); });
    OpenCbteLiqAlqCptos(CbteLiqID, AlquilerID, CliID);
    const TLiqInvoicing::THeader header{CliID, Letra, CondVtaID, CtaID, CbteGrpID, PunitTasaID,
                                       PunitTasaPorc, DiscriminaIva, Periodo, FecEmision, FecVenc};
    // The concepts table must stay open until this returns; the guard closes it afterwards. The
    // callback stores the rent's id in the relation record.
    return invoicing->BuildFactura(header, *tbCbteLiqAlqCptos, prefix, [&](TClientDataSet& relation) {
        relation.FieldByName(QStringLiteral("ALQUILER_ID"))->SetAsInteger(AlquilerID);
    });
}

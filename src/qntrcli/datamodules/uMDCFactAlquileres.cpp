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

// The invoicing the builder belongs to, while one runs (one at a time).
TLiqInvoicing* running = nullptr;

TLiqInvoicing::TKind rentKind()
{
    return {RentInvoicing, QStringLiteral("Log de facturación de alquileres------------------------"),
            QStringLiteral("Log de Facturación de alquileres")};
}

} // namespace MDCFactAlquileresUnit

int TMDC::FacturarLiqAlquileres(int CbteLiqID, int CbteDefID, int CbteGrpID, int PtoVta, int CondVtaID,
                                int PunitTasaID, Currency PunitTasaPorc, TDateTime Periodo, TDateTime FecEmision,
                                TDateTime FecVenc)
{
    using namespace MDCFactAlquileresUnit;
    if (FecVenc.value() <= 0)
        FecVenc = TDateTime::encodeDate(Periodo.year(), Periodo.month(),
                                        QDate(Periodo.year(), Periodo.month(), 1).daysInMonth());
    TLiqInvoicing invoicing(*this, OnFactAlquileresProgress, rentKind(), CbteLiqID, CbteDefID, Periodo);
    running = &invoicing;
    const auto stopped = qScopeGuard([] { running = nullptr; });
    TMDQ& queries = GenModule<TMDQ>();
    const auto closeRents = qScopeGuard([&queries] { queries.CloseCliAlqGenFact(); });
    queries.OpenCliAlqGenFact(CbteLiqID);
    TClientDataSet& rents = *queries.tbCliAlqGenFact;
    int built = 0;
    for (rents.First(); rents.Active() && !rents.Eof() && !invoicing.Run().StopRequested(); rents.Next()) {
        const int cliID = rents.FieldByName(QStringLiteral("CLI_FACT_ID"))->AsInteger();
        const int alquilerID = rents.FieldByName(QStringLiteral("ALQUILER_ID"))->AsInteger();
        const auto done = qScopeGuard([&] {
            CloseTalonario();
            invoicing.Run().RowDone();
        });
        const TLiqInvoicing::TParty party = invoicing.LoadParty(cliID);
        const QString prefix = QStringLiteral("[AlquilerID: %1] %2 - %3: ").arg(alquilerID).arg(party.CodCli, party.RzSoc);
        int cbteID = 0;
        try {
            if (const int existing = GetCbteService().FindFactAlquilerPeriodo(CbteLiqID, alquilerID, cliID); existing > 0)
                RaiseCliError(QStringLiteral("Ya se ha facturado el alquiler en el período seleccionado. Consulte el "
                                             "cbte CID: %1")
                                  .arg(existing));
            int ctaID = -1;
            QString letra;
            invoicing.CheckParty(party, CondVtaID, PtoVta, ctaID, letra);
            const bool discrimina = invoicing.DiscriminaIva(party);
            ++built;
            cbteID = BuildFacturaAlquiler(CbteLiqID, PtoVta, CbteDefID, letra, cliID, alquilerID, CondVtaID, ctaID,
                                          CbteGrpID, PunitTasaID, PunitTasaPorc, discrimina, Periodo, FecEmision,
                                          FecVenc);
        } catch (const EAbort&) {
            throw;
        } catch (const Exception& error) {
            invoicing.LogRow(prefix, error.message());
            continue;
        } catch (const std::exception& error) {
            invoicing.LogRow(prefix, QString::fromUtf8(error.what()));
            continue;
        }
        invoicing.Authorize(cbteID, prefix, [&] {
            return GenModule<TMDN>().AnnulCbteFactAlq(CbteLiqID, cbteID, alquilerID, cliID);
        });
        if (cbteID > 0)
            invoicing.Run().VoucherGenerated();
    }
    invoicing.Finish();
    return built;
}

int TMDC::BuildFacturaAlquiler(int CbteLiqID, int PtoVta, int CbteDefID, const QString& Letra, int CliID,
                               int AlquilerID, int CondVtaID, int CtaID, int CbteGrpID, int PunitTasaID,
                               Currency PunitTasaPorc, bool DiscriminaIva, TDateTime Periodo, TDateTime FecEmision,
                               TDateTime FecVenc)
{
    using namespace MDCFactAlquileresUnit;
    Q_UNUSED(PtoVta);
    Q_UNUSED(CbteDefID);
    TLiqInvoicing* invoicing = running;
    if (!invoicing)
        RaiseCliError(QStringLiteral("La factura de un alquiler se genera dentro de la facturación de su liquidación."));
    const TLiqInvoicing::TParty party = invoicing->LoadParty(CliID);
    const QString prefix = QStringLiteral("[AlquilerID: %1] %2 - %3: ").arg(AlquilerID).arg(party.CodCli, party.RzSoc);
    const auto closeConcepts = qScopeGuard([this] { CloseCbteLiqAlqCptos(); });
    OpenCbteLiqAlqCptos(CbteLiqID, AlquilerID, CliID);
    TLiqInvoicing::THeader header;
    header.CliID = CliID;
    header.Letra = Letra;
    header.CondVtaID = CondVtaID;
    header.CtaID = CtaID;
    header.CbteGrpID = CbteGrpID;
    header.PunitTasaID = PunitTasaID;
    header.PunitTasaPorc = PunitTasaPorc;
    header.DiscriminaIva = DiscriminaIva;
    header.Periodo = Periodo;
    header.FecEmision = FecEmision;
    header.FecVenc = FecVenc;
    return invoicing->BuildFactura(header, *tbCbteLiqAlqCptos, prefix, [&](TClientDataSet& relation) {
        relation.FieldByName(QStringLiteral("CBTE_REL_ID"))->SetAsInteger(CbteLiqID);
        relation.FieldByName(QStringLiteral("CBTE_INI_EST_ID"))->SetAsInteger(-1);
        relation.FieldByName(QStringLiteral("CBTE_ORIG_EST_ID"))->SetAsInteger(-1);
        relation.FieldByName(QStringLiteral("CBTEREL_CLASIF_ID"))->SetAsInteger(1);
        relation.FieldByName(QStringLiteral("CBTE_ORIG"))->SetAsString(QStringLiteral("N"));
        relation.FieldByName(QStringLiteral("ALQUILER_ID"))->SetAsInteger(AlquilerID);
    });
}

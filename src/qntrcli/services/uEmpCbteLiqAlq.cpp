/*
 * The rental side of the liquidation list. It gives the shared window its captions, process
 * numbers and provider names, opens the dialogs for a new or a saved liquidation, and tells the
 * base how much an invoicing run would cover before Facturar passes the request on to MDC. While
 * the form exists, MDC reports the progress of that run through a callback that captures the form,
 * so FormCreate and FormDestroy must stay a pair.
 */
#include "qntrcli/services/uEmpCbteLiqAlq.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uLiqInvoicing.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/services/uEmpCbteLiqAlqEdit.h"
#include "qntrcli/services/uEmpCbteLiqAlqInsert.h"

#include <QScopeGuard>

namespace EmpCbteLiqAlqUnit {

constexpr int SettlementProcess = 97;
constexpr int InvoiceProcess = 100;
constexpr int CurrentAccountSale = 2;

} // namespace EmpCbteLiqAlqUnit

TwndEmpCbteLiqAlq::TwndEmpCbteLiqAlq(QWidget* owner)
    : TCustomEmpCbteLiq({QStringLiteral("Liquidación de alquileres"), EmpCbteLiqAlqUnit::SettlementProcess,
                         EmpCbteLiqAlqUnit::InvoiceProcess, QStringLiteral("prCbtesLiqAlq"),
                         QStringLiteral("prCbteLiqAlqFact"), QStringLiteral("alquileres"),
                         QStringLiteral("La Liquidación seleccionada no presenta alquileres pendientes de facturar.")},
                        owner)
{
}

void TwndEmpCbteLiqAlq::FormCreate()
{
    TCustomEmpCbteLiq::FormCreate();
    MDC().OnFactAlquileresProgress = [this](QObject*, int Position) { FacturarProgress(Position); };
}

void TwndEmpCbteLiqAlq::FormDestroy()
{
    // Find is used because it can answer null when the module is absent; the callback holds this
    // and must not outlive the form.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->OnFactAlquileresProgress = nullptr;
    TCustomEmpCbteLiq::FormDestroy();
}

int TwndEmpCbteLiqAlq::NewLiquidacion() { return TdlgEmpCbteLiqAlq::NewCbte(EmpCbteLiqAlqUnit::SettlementProcess); }

int TwndEmpCbteLiqAlq::EditLiquidacion(int CbteID) { return TdlgEmpCbteLiqAlqEdit::EditCbte(CbteID); }

// The rents the run walks, and those left to invoice.
TCustomEmpCbteLiq::TInvoicingRun TwndEmpCbteLiqAlq::InvoicingRun(int CbteID)
{
    TMDQ& queries = RequireModule<TMDQ>();
    // Set before the open, so the query is closed on every way out, an exception from the open
    // included.
    const auto close = qScopeGuard([&queries] { queries.CloseCliAlqGenFact(); });
    queries.OpenCliAlqGenFact(CbteID);
    TClientDataSet& rents = *queries.tbCliAlqGenFact;
    int pending = 0;
    // Whatever is not exactly S counts as pending: rows with S, N and an empty value give 2.
    for (rents.First(); rents.Active() && !rents.Eof(); rents.Next())
        if (rents.FieldByName(QStringLiteral("FACTURADO"))->AsString() != u"S")
            ++pending;
    // The first figure counts groups of rents, the second single rents, so the two need not match.
    return {int(TLiqInvoicing::GroupRows(rents, RentInvoicingParties()).size()), pending};
}

void TwndEmpCbteLiqAlq::Facturar(int CbteID, int CbteDefID, int CbteGrpID, int PtoVta, int TasaID, Currency TasaPorc,
                                 TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc)
{
    MDC().FacturarLiqAlquileres(CbteID, CbteDefID, CbteGrpID, PtoVta, EmpCbteLiqAlqUnit::CurrentAccountSale, TasaID,
                                TasaPorc, Periodo, FecEmision, FecVenc);
}

#include "moc_uEmpCbteLiqAlq.cpp"

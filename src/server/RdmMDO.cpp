/*
 * Assembles the module that answers for single objects and short lists across persons, articles,
 * credit, treasury and vouchers. The constructor registers the providers, lets three helpers
 * attach the numbered calls to the module, and declares write rights for the providers that need a
 * particular window. Providers and calls are built in their domains' code, so this constructor
 * only decides what the module offers and from which windows it may be written.
 */
#include "server/vouchers/LegalizationProviders.h"
#include "server/services/RentalSettlementProviders.h"
#include "server/services/RentalSettlementViewProvider.h"
#include "server/services/ServiceSettlementProviders.h"
#include "server/RdmMDO.h"
#include "server/fiscal/WithholdingProviders.h"
#include "server/fiscal/WithholdingRowsProviders.h"

#include "server/core/WindowActions.h"
#include "common/Exceptions.h"
#include "server/accounting/AccountingListProviders.h"
#include "server/articles/ArticleProviders.h"
#include "server/articles/StockMovementProviders.h"
#include "server/articles/StockQueryProviders.h"
#include "server/core/AgreementCalls.h"
#include "server/core/BzoPropCalls.h"
#include "server/core/SingleObjectProviders.h"
#include "server/services/RentalProviders.h"
#include "server/credit/AidLookupProviders.h"
#include "server/credit/LoanVoucherProviders.h"
#include "server/persons/ClientListProviders.h"
#include "server/persons/PersonsProviders.h"
#include "server/reports/VoucherPrintProviders.h"
#include "server/treasury/ChequeEditProvider.h"
#include "server/treasury/ValueBrowserProviders.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/treasury/TransferProviders.h"
#include "server/treasury/ValueViewerProviders.h"
#include "server/treasury/ReconciledMovementsView.h"
#include "server/treasury/VoucherValueListProvider.h"
#include "server/vouchers/BalanceProviders.h"
#include "server/vouchers/ClientViewerProviders.h"
#include "server/vouchers/CompanyViewerProviders.h"
#include "server/vouchers/DefinitionProviders.h"
#include "server/vouchers/DefinitionViewProvider.h"
#include "server/reports/VoucherLinkPrintProviders.h"
#include "server/vouchers/SingleVoucherProviders.h"
#include "server/vouchers/VoucherViewerProviders.h"
#include "server/core/BzoDocumentsProvider.h"
#include "server/fiscal/PersonProfileProviders.h"
#include "server/fiscal/RiskMatrixProviders.h"

// Registrations and rights are mixed in one sequence. When a provider that accepts writes is
// added, look also at the declareWriteRights calls below, which refer to providers by name.
RdmMDO::RdmMDO() : ServerModule(u"rdmMDO"_qs)
{
    for (const auto& provider : SingleObjectProviders())
        addProvider(provider);
    addProvider(RentalUnitProvider());
    for (const auto& provider : ArticleSingleObjectProviders())
        addProvider(provider);
    addProvider(ArticleDepositsProvider());
    addProvider(StockValuedBatchesProvider());
    addProvider(ProviderWithholdingsProvider());
    addProvider(CertificateWithholdingsProvider());
    for (const auto& provider : PersonSingleObjectProviders())
        addProvider(provider);
    for (const auto& provider : ClientNoteViewProviders())
        addProvider(provider);
    // The object side of risk matrices and person profiles. Their lookups are on rdmMDL, and the
    // calls that save them, 19 and 23, are on rdmMDP.
    for (const auto& provider : RiskMatrixObjectProviders())
        addProvider(provider);
    for (const auto& provider : PersonProfileObjectProviders())
        addProvider(provider);
    for (const auto& provider : DefinitionSingleObjectProviders())
        addProvider(provider);
    addProvider(DefinitionViewProvider());
    addProvider(MemberGuaranteesProvider());
    addProvider(LoanRequestProvider());
    for (const auto& provider : SingleVoucherProviders())
        addProvider(provider);
    for (const auto& provider : InstalmentPaymentProviders())
        addProvider(provider);
    for (const auto& provider : AccountReadProviders())
        addProvider(provider);
    // The print providers are divided by use: those for a single object are here and those for
    // queries are on rdmMDQ.
    for (const auto& provider : VoucherPrintSingleObjectProviders())
        addProvider(provider);
    addProvider(AccountSingleObjectProvider());
    addProvider(ChequeListProvider());
    addProvider(CouponListProvider());
    addProvider(ChequeEditProvider());
    // The module itself is passed so that the helper can attach calls to it. AddBzoPropCalls and
    // AddAgreementCalls below do the same, so the three share one range of call numbers and must
    // not use a number twice.
    AddChequeEditCalls(*this);
    // Serves the legalization row; the lists of legalizations are registered on rdmMDQ.
    addProvider(LegalizationRowProvider(true));
    for (const auto& provider : VoucherViewerProviders())
        addProvider(provider);
    for (const auto& provider : ClientViewerProviders())
        addProvider(provider);
    for (const auto& provider : CompanyViewerProviders())
        addProvider(provider);
    for (const auto& provider : ValueViewerProviders())
        addProvider(provider);
    // The viewers read a voucher's documents here; they are written on rdmMDG.
    addProvider(BzoDocumentsProvider());
    AddBzoPropCalls(*this);
    AddAgreementCalls(*this);
    // The keys are provider names, unlike declareCallRights on other modules, which takes call
    // numbers. They are plain strings, so the compiler does not notice when a provider is renamed
    // and its entry here is not. The method is called again below for the transfers, so the base
    // has to keep the rights from this first call.
    declareWriteRights({{u"prValChqEdit"_qs, WriteRight::menu({u"acChequeras"_qs, u"acValoresView"_qs})},
                        {u"prCbteDefView"_qs, WriteRight::menu({u"acBzoPropDef"_qs, u"acCbteDefConfig"_qs})},
                        // The viewers read a voucher's documents here; the voucher windows attach them.
                        {u"prBzoDocumentos"_qs, WriteRight::menu(WindowActions::Vouchers)}});
    // The rental side of settlements has its invoices here and its settlement view a few lines
    // below. The query side of the same settlements is added to rdmMDQ by
    // AddRentalSettlementQueries.
    addProvider(RentInvoicesProvider());
    addProvider(TransferEditProvider());
    addProvider(TransferListProvider());
    // Transfers are corrected from the transfers browser and the cashier's desk.
    declareWriteRights({{u"prValTrfEdit"_qs, WriteRight::menu({u"acValTransf"_qs, u"acCajero"_qs})}});
    addProvider(RentalSettlementViewProvider());
    // The service settlements follow the same division: invoices and view here, queries on rdmMDQ
    // through AddServiceSettlementQueries.
    addProvider(ServiceInvoicesProvider());
    addProvider(ServiceSettlementViewProvider());
    // These link providers come as a group, so they need the loop; the two after them are single.
    for (const auto& provider : VoucherLinkObjectProviders())
        addProvider(provider);
    addProvider(VoucherValueListProvider());
    addProvider(ReconciledMovementsView());
}

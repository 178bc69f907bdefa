/*
 * Assembles the module behind the client's queries on vouchers, accounts, loans, stock, cash and
 * processes. The constructor registers providers singly or in groups, then lets helper functions
 * attach calls to the module, then declares rights for two providers and one call, and ends with
 * the helpers that add the settlement queries. The queries are built in their domains' code: what
 * a list returns is changed there, and whether this module offers it is changed here.
 */
#include "server/treasury/CashierProviders.h"
#include "server/treasury/TransferProviders.h"
#include "server/RdmMDQ.h"
#include "server/services/RentalSettlementProviders.h"
#include "server/services/ServiceSettlementProviders.h"
#include "server/Session.h"
#include "server/files/ProcessProviders.h"
#include "server/treasury/CashBoxProviders.h"
#include "server/fiscal/WithholdingRowsProviders.h"
#include "server/fiscal/GovernmentReportProviders.h"

#include "server/core/WindowActions.h"
#include "server/articles/StockMovementProviders.h"
#include "server/articles/StockQueryProviders.h"
#include "server/core/ClientAccountProviders.h"
#include "server/credit/FixedTermProviders.h"
#include "server/credit/LoanPostEditProviders.h"
#include "server/credit/LoanQueryProviders.h"
#include "server/credit/InstalmentPlanCalls.h"
#include "server/credit/LoanVoucherProviders.h"
#include "server/core/PcAssignmentProviders.h"
#include "server/reports/VoucherPrintProviders.h"
#include "server/treasury/AccountReportProviders.h"
#include "server/treasury/BankVoucherListProvider.h"
#include "server/treasury/CardLiquidationListProvider.h"
#include "server/treasury/CashVoucherListProviders.h"
#include "server/vouchers/AccountSummaryCalls.h"
#include "server/vouchers/ClientVoucherListProviders.h"
#include "server/vouchers/ClientViewerProviders.h"
#include "server/vouchers/CompanyViewerProviders.h"
#include "server/vouchers/DateControlPeriods.h"
#include "server/vouchers/DefinitionConfigProviders.h"
#include "server/vouchers/QueryCalls.h"
#include "server/vouchers/BatchGenerationProviders.h"
#include "server/vouchers/QueryProviders.h"
#include "server/vouchers/ProcessVoucherListProvider.h"
#include "server/vouchers/ProviderVoucherListProvider.h"
#include "server/vouchers/ProviderLiquidationQueries.h"
#include "server/vouchers/CaptureVoucherProviders.h"
#include "server/vouchers/CurrentAccountProviders.h"
#include "server/vouchers/ClientChequeProviders.h"
#include "server/vouchers/VoucherViewerProviders.h"
#include "server/articles/PriceListQueries.h"
#include "server/vouchers/LegalizationProviders.h"

RdmMDQ::RdmMDQ() : ServerModule(u"rdmMDQ"_qs)
{
    for (const auto& provider : QueryProviders())
        addProvider(provider);
    // These only supply the lists for reversals; the reversal itself is carried out by call 2 of
    // rdmMDN.
    for (const auto& provider : ReversalQueryProviders())
        addProvider(provider);
    for (const auto& provider : ProcessProviders())
        addProvider(provider);
    for (const auto& provider : CashierProviders())
        addProvider(provider);
    // A single provider from the transfers code, whose edit and list providers are registered on
    // rdmMDO.
    addProvider(OrdersToPayByTransferProvider());
    for (const auto& provider : PcAssignmentProviders())
        addProvider(provider);
    addProvider(ClientAccountsProvider());
    // The held values view reads what a box holds as the cash transfer does.
    addProvider(HeldValuesProvider());
    addProvider(BankVoucherListProvider());
    addProvider(CardLiquidationListProvider());
    addProvider(ProviderLiquidationsListProvider());
    addProvider(CertificatesListProvider());
    addProvider(StockMovementsBySerialProvider());
    for (const auto& provider : StockQueryProviders())
        addProvider(provider);
    for (const auto& provider : AccountQueryReportProviders())
        addProvider(provider);
    // The query half of the print providers; rdmMDO registers the half that serves single objects.
    for (const auto& provider : VoucherPrintQueryProviders())
        addProvider(provider);
    addProvider(SummaryVouchersProvider());
    addProvider(DateControlPeriodsProvider());
    addProvider(LoanRequestTrayProvider());
    addProvider(DefinitionsViewProvider());
    addProvider(VoucherStockMovementsProvider());
    addProvider(LoanInstalmentsProvider());
    addProvider(VoucherAccountsProvider());
    for (const auto& provider : ClientVoucherListProviders())
        addProvider(provider);
    addProvider(ProcessVouchersProvider());
    // The lists of legalizations; their lookups are on rdmMDL and the single row is on rdmMDO.
    for (const auto& provider : LegalizationListProviders())
        addProvider(provider);
    addProvider(ProviderVouchersProvider());
    for (const auto& provider : CaptureVoucherProviders())
        addProvider(provider);
    for (const auto& provider : CurrentAccountProviders())
        addProvider(provider);
    addProvider(PriceListArticlesProvider());
    addProvider(ClientReceivedChequesProvider());
    for (const auto& provider : BatchGenerationQueryProviders())
        addProvider(provider);
    // The factory returns a group, so a further report added to that group reaches this module
    // without a change here.
    for (const auto& provider : GovernmentReportProviders())
        addProvider(provider);
    addProvider(FixedTermAccountsProvider());
    addProvider(CertificateBalancesProvider());
    addProvider(CertificateStatementProvider());
    addProvider(LoanDataProvider());
    addProvider(LoansQueryProvider());
    addProvider(LoanInstalmentBalancesProvider());
    for (const auto& provider : CashVoucherListProviders())
        addProvider(provider);
    // This helper and the three after it receive the module and attach calls to it, so their
    // numbers are chosen in separate places but share one range. A new call must take a number
    // that none of them uses.
    AddQueryCalls(*this);
    AddLoanStateCall(*this);
    AddAccountSummaryCalls(*this);
    AddInstalmentPlanCalls(*this);
    // A process's sections steer what its vouchers and values may do.
    declareWriteRights({{u"prPrcSecDef"_qs, WriteRight::inGroups({SysAdminGroup})}});
    // A second declaration, separate from the one for prPrcSecDef: that provider is tied to a user
    // group, this one to window actions. The same two actions guard prCbteDefView on rdmMDO, so a
    // change to one of the lists should be weighed against the other.
    declareWriteRights({{u"prBzoPropDefEdit"_qs, WriteRight::menu({u"acBzoPropDef"_qs, u"acCbteDefConfig"_qs})}});
    // Call 9 is registered by a helper and not by name in this constructor. The right is tied to
    // the number alone, so if the call is renumbered this entry has to follow, or the right stays
    // with the old number.
    declareCallRights({{9, WriteRight::menu({u"acInaesPreAnexos"_qs})}});
    // This helper and the next take the whole module and do their own registration, so what they
    // add is found in the rental and service settlement code. The single settlement views and
    // their invoices are on rdmMDO.
    AddRentalSettlementQueries(*this);
    AddServiceSettlementQueries(*this);
}

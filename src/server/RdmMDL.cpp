/*
 * Builds the module behind the lookup lists. All the work is done in the constructor: factory
 * functions from the domain headers each return one provider or a group of them, and the
 * constructor hands them one at a time to addProvider of the ServerModule base. What a list
 * contains is decided in its domain's own code; whether this module offers it is decided here. No
 * rights and no state are set up beyond the base class's own.
 */
#include "server/treasury/BankValueManagementProviders.h"
#include "server/services/RentalProviders.h"
#include "server/services/ServiceSettlementProviders.h"
#include "server/RdmMDL.h"
#include "server/fiscal/WithholdingProviders.h"

#include "server/accounting/AccountingListProviders.h"
#include "server/articles/ArticleProviders.h"
#include "server/core/LookupProviders.h"
#include "server/core/UserAssignmentProviders.h"
#include "server/credit/AidLookupProviders.h"
#include "server/credit/CreditLineCatalogProviders.h"
#include "server/credit/GuaranteesSchema.h"
#include "server/credit/RateTableProviders.h"
#include "server/credit/FixedTermProviders.h"
#include "server/fiscal/IvaClasifAsgn.h"
#include "server/persons/ClientDialogProviders.h"
#include "server/persons/RoleListProviders.h"
#include "server/reports/ReportCatalogProviders.h"
#include "server/services/ServiceProviders.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/treasury/TransferValues.h"
#include "server/treasury/ValueRuleProviders.h"
#include "server/vouchers/DefinitionConfigProviders.h"
#include "server/vouchers/DefinitionProviders.h"
#include "server/vouchers/InvoiceLookupProviders.h"
#include "server/vouchers/VoucherLookupProviders.h"
#include "server/core/AgreementProviders.h"
#include "server/vouchers/LegalizationProviders.h"
#include "server/fiscal/PersonProfileProviders.h"
#include "server/fiscal/RiskMatrixProviders.h"

RdmMDL::RdmMDL() : ServerModule(u"rdmMDL"_qs)
{
    // The factory is called once, and a list returned by value lives until its loop ends, so the
    // reference is valid for each addProvider call. An empty list simply registers nothing.
    for (const auto& provider : LookupProviders())
        addProvider(provider);
    for (const auto& provider : RentalLookupProviders())
        addProvider(provider);
    // This helper receives the module and registers on it directly, so there is no returned list
    // to loop over.
    AddServiceSettlementLookups(*this);
    for (const auto& provider : ArticleLookupProviders())
        addProvider(provider);
    for (const auto& provider : VoucherLookupProviders())
        addProvider(provider);
    for (const auto& provider : CreditLineLookupProviders())
        addProvider(provider);
    for (const auto& provider : TreasuryLookupProviders())
        addProvider(provider);
    for (const auto& provider : UserAssignmentLookupProviders())
        addProvider(provider);
    for (const auto& provider : ServiceLookupProviders())
        addProvider(provider);
    for (const auto& provider : GuaranteeLookupProviders())
        addProvider(provider);
    for (const auto& provider : InvoiceLookupProviders())
        addProvider(provider);
    // These factories return a single provider each, so they are added without a loop.
    addProvider(CompaniesListProvider());
    addProvider(ClientAgreementsListProvider());
    addProvider(ClientOwnAgreementsProvider());
    addProvider(ProviderTypesListProvider());
    addProvider(IvaClasifAsgnLookupProvider());
    addProvider(ReportTemplatesLookupProvider());
    addProvider(ObligationDefinitionsProvider());
    for (const auto& provider : AccountingLookupProviders())
        addProvider(provider);
    for (const auto& provider : RateTableLookupProviders())
        addProvider(provider);
    addProvider(LineRateTablesProvider());
    for (const auto& provider : CreditLineCatalogProviders())
        addProvider(provider);
    for (const auto& provider : AgreementLookupProviders())
        addProvider(provider);
    for (const auto& provider : ValueRuleLookupProviders())
        addProvider(provider);
    addProvider(UserAccountsProvider());
    addProvider(TransferReasonsProvider());
    for (const auto& provider : WithholdingLookupProviders())
        addProvider(provider);
    // Legalizations are spread over three modules: the lookups here, the row provider on rdmMDO
    // and the list providers on rdmMDQ.
    for (const auto& provider : LegalizationLookupProviders())
        addProvider(provider);
    for (const auto& provider : AidLookupProviders())
        addProvider(provider);
    // Risk matrices and person profiles are split in the same way: lookups here, object providers
    // on rdmMDO, and the remaining providers and the calls that save them on rdmMDP.
    for (const auto& provider : RiskMatrixLookupProviders())
        addProvider(provider);
    for (const auto& provider : PersonProfileLookupProviders())
        addProvider(provider);
}

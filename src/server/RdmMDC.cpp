#include "server/RdmMDC.h"

#include "server/core/PlanCalls.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/treasury/TreasuryCalls.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/treasury/ValueConfirmationCalls.h"
#include "server/treasury/VoucherValueProviders.h"
#include "server/vouchers/BalanceProviders.h"
#include "server/vouchers/BookReportCalls.h"
#include "server/vouchers/ClientLineArticleCall.h"
#include "server/vouchers/CreditLineCalls.h"
#include "server/vouchers/DateControlPeriods.h"
#include "server/vouchers/DepositAssignmentCalls.h"
#include "server/vouchers/FiscalNumberCalls.h"
#include "server/vouchers/PaymentStubCalls.h"
#include "server/vouchers/PendingVoucherCalls.h"
#include "server/vouchers/PricingCalls.h"
#include "server/vouchers/ReceiptProviders.h"
#include "server/vouchers/RelatedVoucherListProvider.h"
#include "server/vouchers/SmartSearchProviders.h"
#include "server/vouchers/StockAlertCalls.h"
#include "server/vouchers/VoucherSaveKey.h"
#include "server/vouchers/VoucherCalls.h"
#include "server/vouchers/VoucherLinkCalls.h"
#include "server/vouchers/VoucherProviders.h"
#include "server/vouchers/VoucherServiceCalls.h"

RdmMDC::RdmMDC() : ServerModule(u"rdmMDC"_qs)
{
    for (const auto& provider : VoucherProviders())
        addProvider(provider);
    for (const auto& provider : BalanceProviders())
        addProvider(provider);
    for (const auto& provider : ReceiptProviders())
        addProvider(provider);
    addProvider(AccountValuesProvider());
    addProvider(ValueTypesProvider());
    addProvider(VoucherValuesProvider());
    addProvider(SmartSearchVouchersProvider());
    addProvider(RelatedVoucherListProvider());
    addProvider(DefinitionDateControlProvider());
    AddVoucherCalls(*this);
    AddVoucherServiceCalls(*this);
    AddVoucherLinkCalls(*this);
    AddPendingVoucherCalls(*this);
    AddFiscalNumberCalls(*this);
    AddPaymentStubCalls(*this);
    AddBookReportCalls(*this);
    AddSimulatedTaxAuthorityCalls(*this);
    AddPricingCalls(*this);
    AddClientLineArticleCall(*this);
    AddPlanCalls(*this);
    AddCreditLineCalls(*this);
    AddDateControlCalls(*this);
    AddTreasuryCalls(*this);
    AddDepositAssignmentCalls(*this);
    AddStockAlertCalls(*this);
    AddVoucherSaveKeyCalls(*this);
    AddValueConfirmationCalls(*this);
}

/*
 * Assembles the rdmMDC server module, which brings vouchers, treasury, credit, liquidations and
 * settlements together under one name. All the work happens in the constructor: it registers the
 * data providers, passes the module to functions that add its calls, and then declares who may
 * write through which provider or call. The providers and calls themselves come from the included
 * headers, so the code here is the place where they are joined to rights. Rights refer to
 * providers by name and to calls by number, and those have to agree with what was registered.
 */
#include "server/treasury/BankLiquidation.h"
#include "server/core/AgreementCalls.h"
#include "server/RdmMDC.h"
#include "server/fiscal/WithholdingRowsProviders.h"

#include "server/core/WindowActions.h"
#include "server/treasury/BankAccountCalls.h"
#include "server/treasury/BankValueManagementProviders.h"
#include "server/treasury/CashBoxProviders.h"
#include "server/treasury/FixedFundProviders.h"
#include "server/treasury/RefundLiquidation.h"
#include "server/treasury/ChequeBooks.h"
#include "server/treasury/ReconciliationRules.h"
#include "server/treasury/CardLiquidationRules.h"
#include "server/treasury/ChequeCalls.h"
#include "server/treasury/ChequePickerProvider.h"
#include "server/core/PlanCalls.h"
#include "server/credit/FixedTermProviders.h"
#include "server/credit/LoanPostEditProviders.h"
#include "server/credit/CreditConceptProviders.h"
#include "server/credit/LoanVoucherProviders.h"
#include "server/credit/PaymentOrderProviders.h"
#include "server/credit/PaymentProcesses.h"
#include "server/credit/PaymentRelationStates.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/purchases/ProviderVoucherCalls.h"
#include "server/purchases/ProviderVoucherEditRules.h"
#include "server/treasury/TreasuryCalls.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/treasury/ValueConfirmationCalls.h"
#include "server/treasury/VoucherValueProviders.h"
#include "server/vouchers/BalanceProviders.h"
#include "server/vouchers/BatchGenerationProviders.h"
#include "server/vouchers/MembershipFeeCalls.h"
#include "server/services/ServiceGenerationCalls.h"
#include "server/vouchers/SavingsInterest.h"
#include "server/vouchers/BookReportCalls.h"
#include "server/vouchers/ClientLineArticleCall.h"
#include "server/credit/LoanRateUpdateCalls.h"
#include "server/credit/LoanRateUpdateProviders.h"
#include "server/vouchers/CreditLineCalls.h"
#include "server/vouchers/DateControlPeriods.h"
#include "server/vouchers/DepositAssignmentCalls.h"
#include "server/vouchers/FiscalNumberCalls.h"
#include "server/vouchers/PaymentStubCalls.h"
#include "server/treasury/AccountTypeBalanceCall.h"
#include "server/vouchers/VoucherViewerCalls.h"
#include "server/vouchers/PricingCalls.h"
#include "server/vouchers/ReceiptProviders.h"
#include "server/vouchers/RelatedVoucherListProvider.h"
#include "server/vouchers/SmartSearchProviders.h"
#include "server/vouchers/StockAlertCalls.h"
#include "server/vouchers/VoucherSaveKey.h"
#include "server/vouchers/VoucherCalls.h"
#include "server/vouchers/VoucherHeaderEdit.h"
#include "server/vouchers/VoucherLinkCalls.h"
#include "server/vouchers/VoucherProviders.h"
#include "server/vouchers/VoucherPickerProviders.h"
#include "server/vouchers/CreditInvoiceAcceptance.h"
#include "server/files/VouchersByKeyCall.h"
#include "server/vouchers/VoucherServiceCalls.h"
#include "server/vouchers/VoucherViewerProviders.h"
#include "server/vouchers/LegalizationCalls.h"
#include "server/vouchers/LegalizationProviders.h"
#include "server/vouchers/DigitalPaymentCalls.h"
#include "server/vouchers/LiquidationEditCalls.h"
#include "server/vouchers/LiquidationProviders.h"
#include "server/vouchers/ProviderLiquidationQueries.h"
#include "server/services/RentalSettlementProviders.h"
#include "server/services/RentalSettlementRules.h"
#include "server/services/ServiceSettlementProviders.h"
#include "server/services/ServiceSettlementRules.h"

// The module is complete once this constructor returns. It works in stages, providers, then calls,
// then rights, and closes with the rental and service settlements, which bring their own providers
// and calls.
RdmMDC::RdmMDC() : ServerModule(u"rdmMDC"_qs)
{
    // Functions that return a list are looped over, so a provider added to such a list is
    // registered without a change here. The returned list lives until its loop ends, because the
    // range-for holds on to it.
    for (const auto& provider : VoucherProviders())
        addProvider(provider);
    for (const auto& provider : VoucherPickerProviders())
        addProvider(provider);
    for (const auto& provider : BalanceProviders())
        addProvider(provider);
    for (const auto& provider : ReceiptProviders())
        addProvider(provider);
    // These functions return one provider each, so a new one of this kind needs its own line here
    // to be registered.
    addProvider(AccountValuesProvider());
    addProvider(CashAvailableProvider());
    addProvider(HeldValuesProvider());
    addProvider(FixedFundPendingProvider());
    addProvider(FixedFundRowsProvider());
    addProvider(RefundPendingProvider());
    addProvider(RefundLiquidationRowsProvider());
    addProvider(BankLiquidationRowsProvider());
    addProvider(ReconciliationMovementsProvider());
    addProvider(ReconciliationRowsProvider());
    addProvider(ValueEntryVoucherProvider());
    addProvider(CouponsInCashProvider());
    // Registered together with a menu action, unlike its neighbours, which are added by
    // themselves. The loan post-edit providers further down are registered in the same way under
    // another action.
    addMenuActionProvider(LiquidatedCouponsProvider(), u"acBcoCbteLiqCupones"_qs);
    addProvider(OrderWithholdingsProvider());
    addProvider(ValueTypesProvider());
    addProvider(VoucherValuesProvider());
    addProvider(SmartSearchVouchersProvider());
    addProvider(RelatedVoucherListProvider());
    addProvider(DefinitionDateControlProvider());
    addProvider(VoucherReversionsProvider());
    for (const auto& provider : CreditConceptProviders())
        addProvider(provider);
    for (const auto& provider : LoanVoucherProviders())
        addProvider(provider);
    addProvider(VoucherHeaderEditProvider());
    addProvider(ChequesByStateProvider());
    addProvider(LoansForRateUpdateProvider());
    addProvider(LegalizationRowProvider(false));
    addProvider(SoldSheetsProvider());
    addProvider(ClientFeeArticlesProvider());
    addProvider(ServicesInForceProvider());
    addProvider(LiquidationRowsProvider());
    addProvider(LiquidationMembersProvider());
    addProvider(VoucherLineGroupsProvider());
    for (const auto& provider : PaymentOrderProviders())
        addProvider(provider);
    // The whole list shares one menu action, so a provider added to it falls under that action as
    // well.
    for (const auto& provider : LoanPostEditProviders())
        addMenuActionProvider(provider, u"acCbteAEC"_qs);
    // Each of these functions receives the module by reference and adds its own calls to it. The
    // rights further down know a call by its number alone, so a number chosen in one of these
    // functions has to be free in all the others.
    AddVoucherCalls(*this);
    AddVoucherServiceCalls(*this);
    AddVoucherLinkCalls(*this);
    AddDigitalPaymentCalls(*this);
    AddLiquidationEditCalls(*this);
    AddProviderLiquidationCalls(*this);
    AddCreditInvoiceAcceptanceCall(*this);
    AddFiscalNumberCalls(*this);
    AddPaymentStubCalls(*this);
    AddBookReportCalls(*this);
    AddSimulatedTaxAuthorityCalls(*this);
    AddPricingCalls(*this);
    AddClientLineArticleCall(*this);
    AddPlanCalls(*this);
    AddAgreementMovementCall(*this);
    AddCreditLineCalls(*this);
    AddLoanRateUpdateCalls(*this);
    AddDateControlCalls(*this);
    AddTreasuryCalls(*this);
    AddAccountTypeBalanceCall(*this);
    AddDepositAssignmentCalls(*this);
    AddStockAlertCalls(*this);
    AddVoucherSaveKeyCalls(*this);
    AddValueConfirmationCalls(*this);
    AddProviderVoucherCalls(*this);
    AddVoucherViewerCalls(*this);
    AddChequeCalls(*this);
    AddChequeBookCalls(*this);
    AddBankAccountCalls(*this);
    AddReconciliationCalls(*this);
    AddProviderVoucherEditCalls(*this);
    AddVouchersByKeyCall(*this);
    AddLegalizationCalls(*this);
    AddMembershipFeeCalls(*this);
    AddSavingsInterestCalls(*this);
    AddServiceGenerationCalls(*this);
    // The right shared by the provider names and call numbers below that belong to the voucher
    // windows. It is built from the common list WindowActions::Vouchers, so a window added to that
    // list gains all of them at once.
    const WriteRight vouchers = WriteRight::menu(WindowActions::Vouchers);
    // Collects name and right pairs from several steps, to be declared in a single call. An entry
    // appended after declareWriteRights would have no effect, so new ones belong before it.
    QList<QPair<QString, WriteRight>> rights;
    // These datasets are parts of a voucher and take the same right, so that one save does not
    // meet different rules for its header and its details. The names are plain strings: the
    // compiler does not catch one that differs from the provider's registered name.
    for (const QString& provider : {u"prCbte"_qs, u"prRecibo"_qs, u"prCbteDatos"_qs, u"prCbteNotas"_qs,
                                    u"prCbte_Imput"_qs, u"prCbteVenc"_qs, u"prCbteDtoRgo"_qs, u"prCbteDetCbteRel"_qs,
                                    u"prCbteEditar"_qs, u"prCbteLeg"_qs, u"prCbteGtias"_qs, u"prCbteCuota"_qs,
                                    u"prCbteCaja"_qs})
        rights.append({provider, vouchers});
    // Processes log their work, and so do the vouchers they issue.
    const WriteRight logs = WriteRight::menu(WindowActions::Vouchers + QStringList{u"acProcesos"_qs, u"acPrcLogs"_qs});
    // The sum above builds a new list of the voucher windows plus the two process actions and
    // leaves the shared Vouchers list as it was. Calls 79 and 117 below take this same right, so
    // the log datasets and those calls stay in step.
    rights.append({u"prPrcLogs"_qs, logs});
    rights.append({u"prCbtePrcLogs"_qs, logs});
    // A reconciliation moves its movements and stores its rows with the voucher.
    const WriteRight reconciliation = WriteRight::menu({u"acBcoCbteConciliacion"_qs});
    // Both datasets need the same right because a reconciliation writes them together; with only
    // one of them listed, half of its data would lack this right.
    rights.append({u"prCtasMovConc"_qs, reconciliation});
    rights.append({u"prCbteBcoConcil"_qs, reconciliation});
    // Customer and provider liquidations keep their rows alike.
    rights.append({u"prCbteLiquidacion"_qs, WriteRight::menu({u"acCliCbteLiquidacion"_qs, u"acProvCbteLiquidacion"_qs})});
    // A customer payment order saves what it pays of each aid with itself.
    rights.append({u"prCbteRetenc"_qs, WriteRight::menu({u"acTesoreria"_qs})});
    // Covers the providers only. Calls are declared separately below, by number, so a right given
    // to a dataset here does not extend to a call that changes the same data.
    declareWriteRights(rights);
    // Calls that change vouchers, their books and their logs.
    declareCallRights({{8, vouchers},
                       {9, WriteRight::menu(WindowActions::Vouchers + QStringList{u"acCbteCtrlFec"_qs})},
                       {48, vouchers},
                       // The electronic-invoice desk asks for authorisations too.
                       {65, WriteRight::menu(WindowActions::Vouchers + QStringList{u"acCliCbtesCAE"_qs})},
                       {79, logs},
                       // Approving is the approval desk's.
                       {82, WriteRight::menu({ProcessMenuAction(PaymentProcesses::Approval)})},
                       {93, vouchers},
                       {117, logs},
                       {123, vouchers}});
    // Each settlement kind adds its providers before its calls, the same order as in the rest of
    // the constructor. No right for them is declared here by name.
    AddRentalSettlementProviders(*this);
    AddRentalSettlementCalls(*this);
    AddServiceSettlementProviders(*this);
    AddServiceSettlementCalls(*this);
}

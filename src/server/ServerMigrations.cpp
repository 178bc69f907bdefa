#include "server/treasury/BankDebitsDemo.h"
#include "server/ServerMigrations.h"

#include "server/Migrations.h"
#include "server/ScriptSchema.h"
#include "server/core/AgreementsSchema.h"
#include "server/UsersSchema.h"
#include "server/accounting/AccountingSchema.h"
#include "server/accounting/AccountingDemo.h"
#include "server/accounting/DemoVoucherEntries.h"
#include "server/articles/ArticlesSchema.h"
#include "server/articles/InternalVoucherTypesDemo.h"
#include "server/articles/StockVouchersDemo.h"
#include "server/core/DeclaredReferences.h"
#include "server/core/DocumentTypesSchema.h"
#include "server/credit/FixedTermDemo.h"
#include "server/credit/CreditLineDemo.h"
#include "server/credit/LoanRateUpdateDemo.h"
#include "server/credit/GuaranteesSchema.h"
#include "server/credit/AidVariantsDemo.h"
#include "server/credit/LoanAidDemo.h"
#include "server/credit/InstalmentLinesDemo.h"
#include "server/credit/LoanReportsDemo.h"
#include "server/credit/AidBookDemo.h"
#include "server/credit/AidVoucherTypeDemo.h"
#include "server/credit/LoanRequestBookDemo.h"
#include "server/credit/PaymentOrderSchema.h"
#include "server/credit/LoanAidSchema.h"
#include "server/credit/RateTablesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/treasury/RefundsDemo.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/core/WebUsers.h"
#include "server/fiscal/ElectronicVoucherDeskDemo.h"
#include "server/fiscal/ElectronicInvoiceSchema.h"
#include "server/fiscal/IvaClasifAsgn.h"
#include "server/fiscal/PersonProfilesSchema.h"
#include "server/fiscal/RiskMatricesSchema.h"
#include "server/persons/PerViewSchema.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsDemo.h"
#include "server/persons/PersonsSchema.h"
#include "server/purchases/PurchasesSchema.h"
#include "server/reports/MailOutbox.h"
#include "server/reports/ReportsSchema.h"
#include "server/reports/SystemReportTemplatesDemo.h"
#include "server/reports/VoucherDocuments.h"
#include "server/reports/BookReportsDemo.h"
#include "server/reports/TreasuryPrintDemo.h"
#include "server/reports/VoucherPrintDemo.h"
#include "server/services/ServicesDemo.h"
#include "server/services/RentalSchema.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/services/ServiceSettlementSchema.h"
#include "server/services/SettlementPrintDemo.h"
#include "server/services/ServicesSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/treasury/SavingsVouchersDemo.h"
#include "server/vouchers/LegalizationsSchema.h"
#include "server/vouchers/LiquidationFilesDemo.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/ProviderLiquidationSchema.h"
#include "server/vouchers/BatchGenerationDemo.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/ClientAccountDemo.h"
#include "server/vouchers/DateControlSchema.h"
#include "server/vouchers/DemoBookSeries.h"
#include "server/vouchers/InvoiceSchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/PaymentStubCalls.h"
#include "server/vouchers/PricingParameters.h"
#include "server/vouchers/ReceiptDemo.h"
#include "server/vouchers/SalesVouchersDemo.h"
#include "server/vouchers/FinancialNotesDemo.h"
#include "server/vouchers/LoanBalancesMigration.h"
#include "server/purchases/PaymentOrderDemo.h"
#include "server/purchases/ProviderVouchersDemo.h"
#include "server/vouchers/SaleCounterpartyDemo.h"
#include "server/vouchers/SaleVoucherBooksDemo.h"
#include "server/vouchers/VoucherBookSchema.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"
#include "server/vouchers/VoucherServiceSchema.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherHistorySchema.h"
#include "server/vouchers/VoucherStatesDemo.h"
#include "server/vouchers/VatRowsDemo.h"
#include "server/vouchers/VoucherTypeCodes.h"
#include "server/credit/LoanAmountsDemo.h"
#include "server/credit/LoanDecisionBackfill.h"
#include "server/core/PayrollMembersDemo.h"
#include "server/persons/MemberAccountsDemo.h"
#include "server/accounting/AccountingVouchers.h"
#include "server/files/FilesSchema.h"
#include "server/files/ProcessesSchema.h"
#include "server/treasury/BankValueManagement.h"
#include "server/treasury/BankVouchersDemo.h"
#include "server/treasury/CardLiquidationsDemo.h"
#include "server/treasury/CashBoxesDemo.h"
#include "server/treasury/CashVouchersDemo.h"
#include "server/fiscal/WithholdingsSchema.h"
#include "server/fiscal/InaesAnnexes.h"
#include "server/fiscal/GovernmentReportsDemo.h"
#include "server/treasury/TransferExport.h"

Migrations ServerMigrations(DemoPasswordSource demoPassword)
{
    Migrations migrations;
    AddCoreMigrations(migrations, std::move(demoPassword));
    AddUsersMigrations(migrations);
    AddScriptMigrations(migrations);
    AddPersonCatalogsMigrations(migrations);
    AddGeneralCatalogsMigrations(migrations);
    AddDocumentTypesMigrations(migrations);
    AddArticlesMigrations(migrations);
    AddPersonsMigrations(migrations);
    AddPerViewMigrations(migrations);
    WebUsers::AddMigrations(migrations);
    AddVouchersMigrations(migrations);
    AddVoucherServiceMigrations(migrations);
    AddValuesMigrations(migrations);
    AddAccountingMigrations(migrations);
    AddCreditLinesMigrations(migrations);
    AddVoucherDefinitionsMigrations(migrations);
    AddPricingMigrations(migrations);
    // Book reports of the users' assignments name the system reports.
    AddReportsMigrations(migrations);
    AddUserAssignmentsMigrations(migrations);
    AddReportTemplatesMigrations(migrations);
    AddVoucherDocumentsMigrations(migrations);
    AddMailServersMigrations(migrations);
    AddPaymentStubMigrations(migrations);
    AddTreasuryMigrations(migrations);
    AddBankColumnsMigrations(migrations);
    AddFiscalMigrations(migrations);
    AddServicesMigrations(migrations);
    AddGuaranteesMigrations(migrations);
    // Its demo contracts name clients, concepts and guarantee kinds.
    AddRentalsMigrations(migrations);
    AddPersonProfilesMigrations(migrations);
    AddRiskMatricesMigrations(migrations);
    AddDateControlMigrations(migrations);
    AddElectronicInvoiceMigrations(migrations);
    // Last: it prints with the books, printers and mail templates above.
    AddVoucherPrintDemoMigrations(migrations);
    // The invoices' electronic books print with the templates above.
    AddInvoiceMigrations(migrations);
    AddReceiptDemoMigrations(migrations);
    // Gives every demo book above its definitions.
    AddVoucherBookMigrations(migrations);
    AddVoucherHistoryMigrations(migrations);
    AddLoanAidMigrations(migrations);
    // After every module that stores rate tables: it gives each its type.
    AddCreditRatesMigrations(migrations);
    // Before the demo that annuls vouchers: an annulment frees a legalized sheet.
    AddLegalizationsMigrations(migrations);
    AddVoucherStatesDemoMigrations(migrations);
    AddPurchasesMigrations(migrations);
    AddAccountingVouchersMigrations(migrations);
    AddClientAccountDemoMigrations(migrations);
    AddAgreementListsMigrations(migrations);
    AddCreditLineDemoMigrations(migrations);
    AddFilesMigrations(migrations);
    AddLoanRateUpdateDemoMigrations(migrations);
    AddSalesVouchersDemoMigrations(migrations);
    AddBatchGenerationMigrations(migrations);
    AddLoanAidDemoMigrations(migrations);
    AddWithholdingsMigrations(migrations);
    AddFinancialNotesDemoMigrations(migrations);
    AddLiquidationMigrations(migrations);
    AddProviderLiquidationMigrations(migrations);
    AddElectronicVoucherDeskMigrations(migrations);
    AddSavingsVouchersDemoMigrations(migrations);
    AddServicesDemoMigrations(migrations);
    AddProcessesMigrations(migrations);
    AddAidVariantsDemoMigrations(migrations);
    AddInaesAnnexesMigrations(migrations);
    AddGovernmentReportsDemoMigrations(migrations);
    AddBankVouchersMigrations(migrations);
    AddCashVouchersMigrations(migrations);
    AddFixedTermDemoMigrations(migrations);
    AddBankValueManagementMigrations(migrations);
    AddCardLiquidationMigrations(migrations);
    AddPaymentOrderDemoMigrations(migrations);
    AddCashBoxesMigrations(migrations);
    AddStockVouchersMigrations(migrations);
    // After the aids', cash boxes' and provider orders' demos it pays from.
    AddPaymentOrderMigrations(migrations);
    AddSystemReportTemplatesMigrations(migrations);
    AddRefundsMigrations(migrations);
    AddRentalSettlementMigrations(migrations);
    AddTransferExportMigrations(migrations);
    AddBankDebitsMigrations(migrations);
    AddServiceSettlementMigrations(migrations);
    // After every treasury book above.
    AddTreasuryPrintDemoMigrations(migrations);
    // After the stock vouchers' demo.
    AddInternalVoucherTypesDemoMigrations(migrations);
    // After every demo book and voucher: what still prints nothing.
    AddBookReportsDemoMigrations(migrations);
    // After the internal voucher's template reached the liquidations' books.
    AddSettlementPrintDemoMigrations(migrations);
    // After every demo that makes sale vouchers of letter A.
    AddVatRowsDemoMigrations(migrations);
    // After every demo that makes loans and agreements.
    AddLoanAmountsDemoMigrations(migrations);
    AddPayrollMembersDemoMigrations(migrations);
    // After every demo whose vouchers it gives accounts to.
    AddDemoYearAccountsMigrations(migrations);
    // After the accounts above: their vouchers book their entries.
    AddProviderVouchersDemoMigrations(migrations);
    AddSaleVoucherBooksDemoMigrations(migrations);
    // After every demo that books a member's voucher.
    AddMemberAccountsDemoMigrations(migrations);
    // After every demo that makes loans and their instalments.
    AddLoanBalancesMigrations(migrations);
    // After every demo that makes loans and their instalments.
    AddInstalmentLinesDemoMigrations(migrations);
    AddLoanReportsDemoMigrations(migrations);
    AddCompanyDemoMigrations(migrations);
    AddSaleCounterpartyDemoMigrations(migrations);
    // After every demo that decides loans.
    AddLoanDecisionBackfillMigrations(migrations);
    // After the loan demo's request definition and the books' print options.
    AddLoanRequestBookDemoMigrations(migrations);
    // After the aid's definition, its report templates and the books' print options.
    AddAidBookDemoMigrations(migrations);
    // After the aid's books and variants: it moves them to the aid type.
    AddAidVoucherTypeDemoMigrations(migrations);
    AddMemberCodesDemoMigrations(migrations);
    AddAgreementPartiesDemoMigrations(migrations);
    // After the payroll agreement's members and the files' formats.
    AddLiquidationFilesDemoMigrations(migrations);
    // After every demo that adds a voucher type.
    AddVoucherTypeCodesMigrations(migrations);
    // After every demo that files vouchers on a book.
    AddDemoBookSeriesMigrations(migrations);
    // After every demo that makes vouchers or gives them accounts.
    AddDemoVoucherEntriesMigrations(migrations);
    // Keep last: it adds the references of every table registered above.
    AddDeclaredReferencesMigrations(migrations);
    return migrations;
}

void MigrateServerDatabase(Database& database, DemoPasswordSource demoPassword)
{
    ServerMigrations(std::move(demoPassword)).run(database);
}

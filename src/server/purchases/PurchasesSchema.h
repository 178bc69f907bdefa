#pragma once

#include "server/vouchers/VouchersSchema.h"

class Migrations;

// The provider vouchers' definitions, numbers and demo.
namespace PurchasesDemo {
inline constexpr int InvoiceProcess = 16;         // provider invoice
inline constexpr int FiscalReceiptProcess = 98;   // fiscal receipt of a provider
inline constexpr int NonFiscalReceiptProcess = 99;
inline constexpr int InvoiceDefinition = 116;     // 100 plus the process's number
inline constexpr int FiscalReceiptDefinition = 198;
inline constexpr int NonFiscalReceiptDefinition = 199;
inline constexpr int FinancialCreditNoteProcess = 60;
inline constexpr int FinancialDebitNoteProcess = 61;
inline constexpr int FinancialCreditNoteDefinition = 160;
inline constexpr int FinancialDebitNoteDefinition = 161;
inline constexpr int NonFiscalProcess = 113;     // non-fiscal voucher, charged to a fixed fund
inline constexpr int NonFiscalDefinition = 213;
inline constexpr int FixedFundAccountType = 104;
inline constexpr int DeliveryNoteProcess = 41;
inline constexpr int DeferredDeliveryNoteProcess = 138;
inline constexpr int DeliveryNoteDefinition = 141;
inline constexpr int DeferredDeliveryNoteDefinition = 238;
inline constexpr int DeliveryNoteType = DeliveryNoteVoucherType;
inline constexpr int DeferredDeliveryNoteState = 16;
inline constexpr int ReturnsNoteProcess = 82;     // credit note for goods sent back
inline constexpr int ReturnsNoteDefinition = 182;
inline constexpr int VoucherReportsProcess = 133; // the reports of the provider vouchers browser
inline constexpr int PurchasesReportByProvider = 1331;
inline constexpr int PurchasesReportByVoucher = 1332;
inline constexpr int FiscalReceiptType = 27;
inline constexpr int NonFiscalType = 14;
inline constexpr int ProviderAccountType = 401;
// Providers: 1 the registered VAT payer of the persons' demo (with a
// previous printed invoice and its CAI), then a small taxpayer, an exempt
// one and one not responsible for VAT. The generic provider ("ProvGenID")
// is a row of its own, code 99999.
inline constexpr int DistribuidoraDelSur = 1;
// The CAI of the demo's previous invoice of provider 1 (0003-00001234-A).
inline constexpr const char16_t* PreviousCai = u"71234567890123";
} // namespace PurchasesDemo

// Module "purchases": hand-typed footer rows (CBTE_PIE.DEL), the index the
// duplicate check reads, and the demo above. Runs after the invoice module
// (it uses the STOCK_OPERACION property).
void AddPurchasesMigrations(Migrations& migrations);

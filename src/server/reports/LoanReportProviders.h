#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The report module's datasets of loans, their instalments, payments and
// balances, and of the monthly settlements of agreements. A loan is a
// voucher of the loan processes (LoanProcessList) or of type 6; its
// instalments are related to it by class 2. Columns carry the qualified
// names the report routines filter and order by ("VW_CBTES.", "CANCEL.",
// "CONV.", "R.", "REC.", "CBTE_CBTE.", "CBTE_LIQ.", "CBTEDET.").
//
// "prAECEmitidas" the loans; "prAECPagos" what receipts paid of their
// instalments (fec_ini, fec_fin); "prAECPagosACta" the part payments, with
// the instalment's parts for the client's split; "prPagoIntegro" the loans
// paid in full up to FEC_HASTA (or the loan CBTE_ID); "prValAECPI" the values
// a loan delivered; "prAECCuotasDet", "prCuotasDet", "prCuotasChequeras" the
// instalments; "prCuotasVencidas" and "prAECSaldosFec" what was overdue or
// owed at FECHA (CONV_CLI_ID > 0 narrows to one agreement); "prAEC_Resumen"
// the loans by credit line at FECHA; "prCbteCliFianzas" a loan's guarantees;
// "prCliCtaDef" a person's default accounts; "prRepCbteLiq" and
// "prCbteLiqImput" a settlement's rows; "prCbteDetFull" voucher lines.
QList<std::shared_ptr<const ProviderDecl>> LoanReportProviders();

// The loans (KIND 6) or their instalments (KIND 31) issued from FEC_DESDE to
// FEC_HASTA, as rdmMDR call 1 returns them: CBTE_EST_ID and CBTEGRP_ID
// narrow when 0 or more; CONV_CLI_ID narrows to one agreement when above 0,
// to none when 0; SALDOS 1 keeps those that owe, 2 those that owe nothing.
std::shared_ptr<const ProviderDecl> LoanIssueReportProvider();

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The account type of a member's fixed-term deposits: what sits there the
// mutual owes him.
inline constexpr int FixedTermAccountType = 303;

// rdmMDL "prLineaTasasInt": the rate tables a credit line offers (LN_CRED_ID),
// with the one it takes first marked DEFECTO "S".
std::shared_ptr<const ProviderDecl> LineRateTablesProvider();

// rdmMDQ "prCliCtasPF": the fixed-term accounts (type CTA_TIPO_ID, 303 when
// unset) with their owners and what their certificates still owe (SALDO).
std::shared_ptr<const ProviderDecl> FixedTermAccountsProvider();
// rdmMDQ "prCertSaldos": for each certificate of the account CTA_ID issued
// from FEC_INI to FEC_FIN whose balance is above SALDO (any certificate of
// process 23, or of definition CBTEDEF_ID when set), every voucher of its
// set joined with each live imputation against it and its imputing voucher;
// a voucher's imputations follow it. ImpCapital and ImpEstimulo are the
// certificate's capital and interest lines.
std::shared_ptr<const ProviderDecl> CertificateBalancesProvider();
// rdmMDQ "prCertSaldosAux": the shape of the statement the certificates
// browser builds from "prCertSaldos"; it never has a row.
std::shared_ptr<const ProviderDecl> CertificateStatementProvider();

// rdmMDC "prCbtesDetGrup": what the lines of some vouchers (a condition on
// CBTEDET.CBTE_ID) still owe, the owing lines of one article and amount
// merged as CANT lines of IMPORTE (and PR_NETO) each: the lines of a
// receipt that pays them.
std::shared_ptr<const ProviderDecl> VoucherLineGroupsProvider();

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The report module's statements and current-account lists of one entity
// (BZO_ID, ID). Its debts are its vouchers of a debit type that are neither
// annulled nor rejected; a payment counts for a voucher once the paying
// voucher, not annulled, was issued.
//
// "prCbtesSaldosFecVenc" (BZO_ID, ID, FEC_INI, FEC_FIN, FEC_QUERY): the debts
// due from FEC_INI to FEC_FIN and issued by FEC_QUERY, with the account type
// of their account (CTA_TIPO_ID), where, at FEC_QUERY,
//   MONTO_IMPUT  is what the payments issued up to FEC_QUERY imputed to it,
//   SALDO        is IMPORTE less MONTO_IMPUT: what it still owed then,
//   SALDO_FINAL  is the same balance, read by the statement for the debts
//                carried from before its period,
//   SALDO_FEC    is what it owed on its own due date (payments issued up to
//                then, never after FEC_QUERY): the debt as it fell due.
// "prResumenCta" (CLI_ID, FEC_INI, SPERIODO): the member's summary of the
// month of FEC_INI: his data, SPERIODO as PERIODO, the balance of his debts
// on the day before (SALDO_ANT), the month's debts (DEBITOS) and payments
// (CREDITOS) and the balance after them (SALDO).
// "prResumenCtaDet" (CLI_ID, FEC_INI): that month's vouchers of the member,
// debts in DEBE and payments in HABER.
// "prCbtesCliPorPagar" (BZO_ID, ID, FEC_INI, FEC_FIN): the debts due in the
// period that still owe, an instalment with its loan (CBTE_PARENT_*).
// "prCbtesCliPagados" (BZO_ID, ID, FEC_INI, FEC_FIN): what the payments issued
// in the period paid, one row per debt paid (CBTE_*, with its loan when an
// instalment) and its payment (CBTE_APLIC_*).
// "prGenImputCbtes": every imputation of a payment to a debt, both described,
// for the conditions the caller sends.
// "prPerTrab" (PER_ID): the person's jobs with the employer's name.
QList<std::shared_ptr<const ProviderDecl>> StatementReportProviders();

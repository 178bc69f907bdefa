#pragma once

#include "common/Currency.h"

class TClientDataSet;

// The statement of an account's fixed-term certificates: every voucher a
// certificate generated, followed by the vouchers imputed to it, with the
// running balance of the voucher. Source rows join a generated voucher with
// one imputation against it (imputation columns Null when it has none) and
// come ordered so that the imputations of one voucher follow one another.
// Appends to Statement from the source's current row to its end; the
// certificates are numbered "00001", "00002", … in the order they appear.
void AppendCertificateStatement(TClientDataSet& Source, TClientDataSet& Statement);

// The account's totals over the statement rows: the capital (definition 23)
// and interest (definition 25) vouchers, and the payments (definition 24).
struct CertificateTotals
{
    Currency Capital;
    Currency Estimulo;
    Currency Deposito; // capital + interest
    Currency Extracc;
    Currency SaldoFinal;
};
CertificateTotals CertificateStatementTotals(TClientDataSet& Statement);

// The calculated fields of a statement row: CbteDscr (an imputing voucher
// indented), Fecha (the due date, else the issue date), DiasVenc (the
// certificate's term) and CbteParentDscr (the certificate's group caption).
void CalcCertificateStatementFields(TClientDataSet& Row);

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>

// What a fixed-term certificate's interest schedule depends on.
struct FixedTermTerms
{
    TDateTime FecEmision;
    // The term in days; the term ends FecEmision + Dias.
    int Dias = 0;
    Currency Capital;
    // The yearly rate, in percent.
    double TasaPorc = 0;
    // Periods end on the last day of each calendar month instead of monthly from the issue day.
    bool CuotasIguales = false;
    // Every period earns the same daily amount on the capital, without compounding.
    bool AplicaCompensatorio = false;
    // Only the certificate's own process pays the daily amount; any other earns nothing.
    bool PagaCompensatorio = true;
    // Decimals of the voucher book.
    int Decimales = 2;
};

// One interest period ("estímulo") of a certificate.
struct FixedTermPeriod
{
    int NroCuota = 0;
    TDateTime FecVenc;
    int Dias = 0;
    Currency Interes;
};

// The periods a certificate pays interest in, up to the end of its term.
// Without compensatory interest each period earns compound interest on the
// capital plus what the earlier periods earned.
QList<FixedTermPeriod> FixedTermSchedule(const FixedTermTerms& Terms);

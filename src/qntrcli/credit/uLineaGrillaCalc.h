#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

#include <QString>

#include <functional>

class TClientDataSet;
class TLineaCredito;

// The capital a grid's coefficients are computed on: the middle of the
// line's capital range, to four decimals.
Currency GrillaCapital(Currency CapMin, Currency CapMax);
// The coefficient of an instalment Q on the capital C, to four decimals
// (ties to even).
double GrillaCoef(Currency Q, Currency C);

// The rate period a grid is computed at.
struct TGrillaTasa
{
    Variant PorcTasa;
    Variant TasaIntID;
    QString Descripcion;
};

// Fills a line's coefficient rows: for each number of instalments, the
// line's concepts priced on a scratch voucher of MDC that is never saved
// and one plan from the server (rdmMDQ 11); the instalment (the second one
// when the line's instalments are not equal) over the capital. Counts whose
// instalment is 0, or that have a row already, get none.
class TLineaGrillaCalc
{
public:
    TLineaGrillaCalc(const TLineaCredito& Linea, TClientDataSet& Rows) : m_linea(Linea), m_rows(Rows) {}

    void Generar(int From, int To, Currency Capital, const TGrillaTasa& Rate);

    // After each count (done of total); false stops before the next one,
    // keeping the rows made so far.
    std::function<bool(int Done, int Total)> OnProgress;

private:
    const TLineaCredito& m_linea;
    TClientDataSet& m_rows;
};

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"

// The call of rdmMDQ that answers the monthly account summary.
constexpr int mqGetBzoResumen = 12;

// The summary of a business object's account for one month, as the server
// keeps it. The caller sets the first five members, runs Load and reads the
// seven amounts.
class TBzoInfo
{
public:
    int BZO_ID = -1;
    int ID = -1;
    TDateTime Fecha;
    int Param = -1;
    Variant CtaTipoFilter;

    Currency LimiteMensual;
    Currency SaldoMax;
    Currency Saldo;
    Currency SaldoVencido;
    Currency SaldoMes;
    Currency PagosPeriodo;
    Currency SaldoAVencer;

    // One call to the server; a reply that is not a list leaves the amounts
    // as they were.
    void Load();
    void Assign(const Variant& Reply);
};

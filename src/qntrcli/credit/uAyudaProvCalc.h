#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>

// What an aid financed through a provider agreement computes on the client.

// One voucher by which the provider is paid.
struct TCbteProveedor
{
    int Nro = 0;
    TDateTime FecVenc;
    Currency Importe;
};

// The provider's payments under rate financing: the agreement's count, each
// Dias days after the issue one after another; an agreement with neither
// count nor days is paid with the aid's instalments, on their due dates.
// The capital is split in amounts at two decimals and the last payment takes
// what rounding left, so that the payments add up to the capital.
QList<TCbteProveedor> CbtesProveedorTasa(int ConvCuotas, int ConvDias, int Cuotas, TDateTime FecEmision,
                                        TDateTime PrimerVenc, Currency Capital);

// The association's commission under grid financing: what the member pays
// above the provider's instalment, over every instalment; 0 when the member
// pays no more than the provider gets.
Currency ComisionGrilla(Currency CuotaCliente, Currency CuotaProveedor, int Cuotas);

// One instalment of the plan the dialog builds itself.
struct TCuotaProv
{
    int NroCuota = 0;
    TDateTime FecVenc;
    Currency ImpCap;
    Currency ImpInt;
    Currency ImpGasto;
    Currency TotCuota;
};

// The local plan: every instalment takes the same share of the capital, the
// interest (never below 0) and the concepts, at four decimals, due month by
// month from the first due date; no remainder goes to the last one.
QList<TCuotaProv> CuotasProveedor(int Cuotas, TDateTime PrimerVenc, Currency Capital, Currency Interes,
                                  Currency Conceptos);

#pragma once

#include "common/Currency.h"

// What the association takes from a post-dated cheque it advances: a service
// charge on the cheque's amount-days, the line's administrative concepts and
// their taxes; the member is credited the rest.
struct TAecPagoIntCalc
{
    // Inputs: the cheques' total and amount-days (amount x days to
    // crediting), the service rate in force, the voucher's decimals, the
    // administrative concepts and their taxes, the rates of the taxes on the
    // service charge.
    Currency Total;
    Currency TotalCoef;
    double PorcTasa = 0;
    int Decimales = 2;
    Currency Gastos;
    Currency ImptosGastos;
    double PorcImptosInteres = 0;

    // Results of Calcular.
    Currency CargoServicio;
    Currency Impuestos;
    Currency Neto;
    Currency PromDias;
    Currency TasaProm;

    void Calcular();
};

// The service charge: amount-days times the 30-day equivalent of the yearly
// rate, that is 30 times simple interest at that rate, carried at four
// decimals and rounded to the voucher's decimals.
Currency CargoServicio(Currency AmountDays, double PorcTasa, int Decimales);

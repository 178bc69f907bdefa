/*
 * Picks a party's withholding percentage and works out the first and last day of the period a date
 * falls in. Nothing is stored between calls. Both period functions test the same codes, so a new
 * code must go into both.
 */
#include "common/WithholdingRate.h"

#include <QDate>

Currency ChooseWithholdingRate(const WithholdingParty& Party, int RetTipoID, Currency PorcI, Currency PorcNI)
{
    switch (RetTipoID) {
    case 1: {
        const int vat = Party.IvaClasifID;
        // A class still at its default of 0 gives a zero rate, as do 1, 2 and 7; 4 gives PorcNI,
        // and others such as 3 or 5 give PorcI.
        if (vat <= 0 || vat == 1 || vat == 2 || vat == 7)
            return Currency();
        return vat == 4 ? PorcNI : PorcI;
    }
    case 2: {
        const int income = Party.ImptoGanClasifID;
        if (income <= 0 || income == 3)
            return Currency();
        return income == 2 ? PorcNI : PorcI;
    }
    case 3: {
        const int grossIncome = Party.IbTipoID;
        if (grossIncome <= 0 || grossIncome == 5)
            return Currency();
        return grossIncome == 4 ? PorcNI : PorcI;
    }
    case 4: {
        const int social = Party.ImptoSSClasifID;
        if (social <= 0)
            return Currency();
        return social == 2 ? PorcNI : PorcI;
    }
    // No class of the party is read for this type.
    case 5:
        return PorcI;
    default:
        return Currency();
    }
}

TDateTime WithholdingPeriodStart(int AcumPeriodoID, TDateTime Fecha)
{
    int year = 0, month = 0, day = 0;
    Fecha.decodeDate(year, month, day);
    if (AcumPeriodoID == 1)
        return TDateTime::encodeDate(year, month, 1);
    if (AcumPeriodoID == 5)
        return TDateTime::encodeDate(year, 1, 1);
    return Fecha.datePart();
}

TDateTime WithholdingPeriodEnd(int AcumPeriodoID, TDateTime Fecha)
{
    int year = 0, month = 0, day = 0;
    Fecha.decodeDate(year, month, day);
    // Going through the first of the next month finds the month's length, leap years included: 15
    // February 2024 gives 1 March, then 29 February.
    if (AcumPeriodoID == 1)
        return TDateTime::fromQDate(QDate(year, month, 1).addMonths(1).addDays(-1));
    if (AcumPeriodoID == 5)
        return TDateTime::encodeDate(year, 12, 31);
    return Fecha.datePart();
}

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

// The withheld party's tax registration, as a withholding reads it.
struct WithholdingParty
{
    int IvaClasifID = 0;
    int ImptoGanClasifID = 0;
    int IbTipoID = 0;
    int ImptoSSClasifID = 0;
};

// The rate of a withholding type for the party: registered (PorcI), not
// registered (PorcNI) or 0, by the party's class of that type's tax. The
// payment order proposes it and the server stores it, so both read it here.
Currency ChooseWithholdingRate(const WithholdingParty& Party, int RetTipoID, Currency PorcI, Currency PorcNI);

// The first and last day of the accumulation period holding Fecha: 1 the
// month, 5 the year, any other the day itself.
TDateTime WithholdingPeriodStart(int AcumPeriodoID, TDateTime Fecha);
TDateTime WithholdingPeriodEnd(int AcumPeriodoID, TDateTime Fecha);

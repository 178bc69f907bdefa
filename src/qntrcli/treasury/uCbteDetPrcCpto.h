#pragma once

#include "common/Currency.h"

class TMDC;

// The voucher's lines become the one line of the process's concept article
// for the amount; no line when the process has no concept.
void SetCbteDetPrcCpto(TMDC& Mdc, int PrcID, Currency Importe);

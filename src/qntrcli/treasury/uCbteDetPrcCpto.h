#pragma once

#include "common/Currency.h"

class TFBClientDataSet;
class TMDC;

// The voucher's lines (MDC.tbCbteDet unless others are named) become the one
// line of the process's concept article for the amount; no line when the
// process has no concept.
void SetCbteDetPrcCpto(TMDC& Mdc, int PrcID, Currency Importe, TFBClientDataSet* Lines = nullptr);

// The same from the first row of open concept articles (the process's
// concepts or its total concept); returns whether a line was made.
bool SetCbteDetCpto(TMDC& Mdc, TFBClientDataSet& Concepts, Currency Importe, TFBClientDataSet* Lines = nullptr);

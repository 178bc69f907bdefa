#pragma once

#include "common/Currency.h"

#include <QString>

// The caption of a voucher's global discount or surcharge row, the same on
// the server's footer and on a footer a dialog rebuilds: the percentage
// rounded to 2 decimals in the general number format, after a blank
// (" Descuento 5%", " Recargo 2,5%", " Dto/Rgo 0%").
QString GlobalRowCaption(Currency percent);

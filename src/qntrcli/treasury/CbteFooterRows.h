#pragma once

#include "common/Currency.h"

#include <QString>

class QWidget;
class TClientDataSet;
class TFBClientDataSet;
class TPageControl;

// A footer row of a voucher (tbCbtePie, tbCbteCajaPie): its order, text and
// amount, the amount also its base, no rate or tax.
void AppendCbtePieRow(TClientDataSet& Pie, int NroOrden, const QString& Texto, Currency Importe);
// The footer emptied of the rows an earlier rebuild wrote.
void ClearCbtePie(TFBClientDataSet& Pie);
// The footer's grid beside the dialog's footer pages (values, note), at the
// bottom of the dialog's client area.
void PlaceBesideCbteFooter(QWidget& ClientArea, TPageControl& Footer, QWidget& Beside, int Stretch = 1);

#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

class QWidget;
class TClientDataSet;
class TFBClientDataSet;
class TLineaCredito;
class TLookupComboBox;

// What the economic aid and the loan request do alike with their controls.

// The chosen row's key of a combo; 0 when none is chosen.
int ComboKey(const TLookupComboBox* Box);
// Every row deleted.
void EmptyRows(TClientDataSet& Rows);
// A box's text red while its value is outside the line's limits.
void PaintOutOfLimits(QWidget* Box, bool Out);
bool PaintedOutOfLimits(const QWidget* Box);
// Both boxes coloured by the line's capital and instalment limits; a value
// not above 0 leaves its box as it is.
void ColorLineLimits(const TLineaCredito& Linea, QWidget* CapitalBox, Currency Capital, QWidget* CuotasBox,
                     int Cuotas);
// The line's rate rows opened in the order the rate combo lists them.
void OpenLineaTasas(TFBClientDataSet& Rates, int LnCredID);
// The rate row in force at the date chosen in the combo when the list holds
// it; its PORC_TASA as text, empty when none was chosen.
QString SelectTasaVigente(TLookupComboBox* Box, TFBClientDataSet& Rates, int LnCredID, TDateTime Fecha);

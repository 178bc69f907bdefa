#pragma once

#include "common/Currency.h"

#include <QString>

class TClientDataSet;

// The voucher's caption from its current row: "[OBJ_NAME] " when WithObject,
// then CBTE_DSCR, followed by " - CBTE_CLASIF" unless it is of class 1.
QString GetCbteCaption(TClientDataSet* DataSet, bool WithObject);
// " Descuento 5%", " Recargo 5%" or " Dto/Rgo 0%" by the sign of the percentage.
QString GetDtoRgoCaption(Currency Percent);
// "Text :", or "Default :" when the text is blank.
QString GetLabelCaption(const QString& Text, const QString& Default);
// The one-line description of the current guarantee row by its kind
// (FZA_GRP_ID 1 guarantor, 2 surety, 3 mortgage, 4 vehicle); empty for other kinds.
// NumberField names the field holding the surety's number.
void GetGarantiaText(TClientDataSet* DataSet, const QString& NumberField, QString& Text);

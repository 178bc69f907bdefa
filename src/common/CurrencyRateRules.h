#pragma once

#include "common/Currency.h"

#include <QString>
#include <QStringList>

// The rates of a currency rate row. A conversion multiplies by the official
// rates, so one of 0 would turn every amount into 0; the informal ones may be
// left at 0 when there is no such quote. The rate dialog checks them for the
// clerk and the server for what it stores, so both read them here.
const QStringList& CurrencyRateFields();

// The refusal of a rate's value (an empty rate is 0), or empty when it is
// valid.
QString CurrencyRateRefusal(const QString& Field, Currency Value);

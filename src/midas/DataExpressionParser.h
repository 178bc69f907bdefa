#pragma once

#include "midas/DataExpressionTree.h"

#include <QString>

#include <memory>

// Reads a filter text (aggregate false) or an aggregate expression; raises
// EDatabaseError with a Spanish message naming the position of the fault.
std::shared_ptr<const DataExpressionTree> ParseDataExpression(const QString& text, bool aggregate);

// A number as the expressions write it ("3", "10.25", "1e3"): Integer or Int64
// when whole, Currency when it fits in four decimals (so that "IMPORTE = 0.1"
// compares exactly with a currency field), Double otherwise; Unassigned when
// the text is no number.
Variant ParseNumberLiteral(const QString& digits);

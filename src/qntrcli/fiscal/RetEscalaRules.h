#pragma once

#include "common/RetEscalaBrackets.h"

class TClientDataSet;

// The bracket rules read from and shown in the scale dialogs' datasets.
namespace RetEscalaRules {

// The brackets of a dataset (RET_ESC_DET_ID, IMP_DESDE, IMP_HASTA), in any
// order.
QList<Bracket> BracketsOf(const TClientDataSet& Rows);
// Shows the bracket amounts of Rows with thousands and two decimals, and the
// additional percentage with four.
void FormatBracketFields(TClientDataSet& Rows);

} // namespace RetEscalaRules

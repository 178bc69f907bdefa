#pragma once

#include "common/Currency.h"

#include <QList>

#include <optional>

class TClientDataSet;

// The rules a scale's brackets keep, apart from the dialogs that edit them.
namespace RetEscalaRules {

struct Bracket
{
    int id = 0;
    Currency from;
    Currency to;
};

struct Gap
{
    Currency amount;
    Currency previousTo;
    Currency nextFrom;
};

// The brackets of a dataset (RET_ESC_DET_ID, IMP_DESDE, IMP_HASTA), in any
// order.
QList<Bracket> BracketsOf(const TClientDataSet& Rows);
// Walking the brackets by ascending "from", the first jump of more than one
// cent between a bracket's "to" and the next one's "from"; overlaps are no
// gap.
std::optional<Gap> FirstGap(QList<Bracket> Brackets);
// The first other bracket (another id) sharing an amount with [From, To],
// its ends included.
std::optional<Bracket> FirstOverlap(const QList<Bracket>& Brackets, int Id, Currency From, Currency To);
// The "from" a new bracket proposes: one cent above the largest "to", or 0
// when there is none above 0.
Currency NextFrom(const QList<Bracket>& Brackets);
// Shows the bracket amounts of Rows with thousands and two decimals, and the
// additional percentage with four.
void FormatBracketFields(TClientDataSet& Rows);

} // namespace RetEscalaRules

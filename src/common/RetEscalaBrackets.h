#pragma once

#include "common/Currency.h"

#include <QList>

#include <optional>

// The rules a withholding scale's brackets keep, for the scale dialogs and
// the server that saves the scale alike.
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

} // namespace RetEscalaRules

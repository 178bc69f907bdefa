#pragma once

#include "common/Currency.h"

class TClientDataSet;

// The rules of an agreement's instalment grid shared by its dialogs.
namespace AgreementGrid {

// The association's instalment is none (0) or at least the financer's.
bool IsConsistent(Currency Provider, Currency Member);

// Whether a posted row other than the one being saved holds the pair.
bool OtherRowHasPair(TClientDataSet& Rows, Currency Capital, int Instalments);

struct Ranges
{
    Currency capitalFrom, capitalTo, capitalStep;
    int instalmentsFrom = 0, instalmentsTo = 0, instalmentsStep = 0;
};

struct Generated
{
    int toGenerate = 0;
    int generated = 0;
};

// Appends a row (both instalments 0) for every capital and number of
// instalments of the ranges that no row has yet; rows already there stay as
// they are. Capital stops at the last step not above its end.
Generated Generate(TClientDataSet& Rows, const Ranges& Wanted);

} // namespace AgreementGrid

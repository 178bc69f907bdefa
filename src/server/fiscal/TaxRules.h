#pragma once

struct ApplyRow;

namespace TaxRules {

// A tax is a rate or a fixed amount, never negative and never both.
void RateOrAmount(ApplyRow& row);

} // namespace TaxRules

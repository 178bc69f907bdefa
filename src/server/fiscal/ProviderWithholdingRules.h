#pragma once

struct ApplyRow;

namespace ProviderWithholdingRules {

// A withholding assigned to a provider twice over one day is refused when its
// type's control of repeated assignments is strict ("E").
void RepeatedAssignment(ApplyRow& row);

} // namespace ProviderWithholdingRules

#pragma once

#include <memory>

struct ApplyRow;
struct ProviderDecl;

// The refusals that keep sale lists and provider prices sound whatever a
// client sends: each reads the stored row where the delta leaves a column
// unchanged.
namespace PriceRules {

// A list article: its margin may not be negative and its article may be in
// the list only once.
void ListArticle(ApplyRow& row);
// A step of a provider article's discount cascade may not take more than the whole price.
void CascadeStep(ApplyRow& row);
// A provider's code names one of its articles only.
void ProviderCode(ApplyRow& row);

} // namespace PriceRules


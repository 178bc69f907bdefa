#pragma once

#include <memory>

struct ProviderDecl;

// The withholdings assigned to a provider, nested in its record: the
// assignment's own columns, saved with the provider, and the definition's
// code, names and type as the list shows them (read, never written).
std::shared_ptr<ProviderDecl> ProviderWithholdingsNested();

#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// One value-state rule to edit ("prValEstEvol", parameter VALESTEVOL_ID): a
// new rule takes the next free id. rdmMDG, written by system administrators.
std::shared_ptr<const ProviderDecl> ValueRuleProvider();

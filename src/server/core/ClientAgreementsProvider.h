#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prConvenioCli": the agreements clients may join (every agreement but
// those made with providers), with their type's name.
std::shared_ptr<ProviderDecl> ClientAgreementsProvider();

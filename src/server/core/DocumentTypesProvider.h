#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prTiposDocumentos": the file types with their extension; PARENT_ID 2
// marks picture types.
std::shared_ptr<ProviderDecl> DocumentTypesProvider();

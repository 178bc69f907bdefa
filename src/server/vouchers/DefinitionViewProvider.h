#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prCbteDefView" of rdmMDO: the voucher definitions with their entity, type
// code and class, for pickers that mark rows. SELEC is the client's own mark;
// the server sends it empty and never reads it back.
std::shared_ptr<const ProviderDecl> DefinitionViewProvider();

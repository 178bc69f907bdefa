#pragma once

#include <memory>

struct ProviderDecl;

// "prRetenciones": the withholding definitions with their type and article
// code, as browsers and pickers list them (read only).
std::shared_ptr<ProviderDecl> RetencionesListProvider();

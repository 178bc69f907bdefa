#pragma once

#include <memory>

struct ProviderDecl;

// "prCliServPreviewSocios" (rdmMDS): the members a services file names, with
// exactly what the import preview shows of each, read by a list of CLI_ID.
std::shared_ptr<ProviderDecl> ServicePreviewMembersProvider();

#pragma once

#include <memory>

class Variant;
struct CallContext;
struct ProviderDecl;

// "prCliServPreviewSocios" (rdmMDS): the members a services file names, with
// exactly what the import preview shows of each, read by a list of CLI_ID.
std::shared_ptr<ProviderDecl> ServicePreviewMembersProvider();

// rdmMDS 14 GetCliServPreviewSocios (key name, keys): a services file's
// members in one request: for each key, in order, the CLI_ID of its member
// (-1 for none), and the packet of those members' preview rows.
Variant GetCliServPreviewSocios(CallContext& context);

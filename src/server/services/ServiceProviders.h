#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The lists the client-service dialog reads from rdmMDL: billing periods,
// the definitions of a process, the family group of a person and the
// concepts (service articles) a client may be billed for.
QList<std::shared_ptr<ProviderDecl>> ServiceLookupProviders();

#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The withholdings' and taxes' lists of rdmMDL: the tax agency's tree of
// tax classes ("prAfipImptoClasif").
QList<std::shared_ptr<const ProviderDecl>> WithholdingLookupProviders();

// The stored script functions' browser of rdmMDG ("prExtFunctions").
std::shared_ptr<const ProviderDecl> ExtFunctionsBrowserProvider();

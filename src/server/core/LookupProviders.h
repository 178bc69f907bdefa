#pragma once

#include <QList>
#include <QStringView>

#include <memory>

struct ProviderDecl;

// The read-only lists of rdmMDL that the client's combo boxes and lookup
// columns show: every row of a catalog with the columns it has.
QList<std::shared_ptr<const ProviderDecl>> LookupProviders();

// The file formats with their type's extension (COD_TIPO) and caption
// (TIPO), which the file dialogs use; on rdmMDL and rdmMDO alike.
std::shared_ptr<const ProviderDecl> FileFormatsProvider();

// The script functions with their category's name, under name; their text
// only for system administrators.
std::shared_ptr<const ProviderDecl> ScriptFunctionsListProvider(QStringView name);

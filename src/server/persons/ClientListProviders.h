#pragma once

#include <QList>

#include <QStringView>

#include <memory>

class ProviderBuilder;
struct ProviderDecl;

// What the clients and members browsers list (rdmMDP): the client rows with
// the names the filter conditions use ("CLIENTES.PLAN_ID", "PERSONAS.LOC_ID"
// and the like), the member rows, and a client's notes; and what the
// single-object module shows of a client's notes to the session's user.
QList<std::shared_ptr<const ProviderDecl>> ClientListProviders();
QList<std::shared_ptr<const ProviderDecl>> ClientNoteViewProviders();

// The client rows of those lists, for another list of clients to add its own
// columns to; ClientRowsProvider gives the built provider its FROM.
ProviderBuilder ClientListRows(QStringView name);
std::shared_ptr<ProviderDecl> ClientRowsProvider(const ProviderBuilder& rows);

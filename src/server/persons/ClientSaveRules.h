#pragma once

struct ApplyRow;

// What the server checks on a client's own rows, whatever the client sent.
namespace ClientSaveRules {
// The generic client ("CliGenID") is changed only by a user of the system
// administrators' group.
void genericClient(ApplyRow& row);
// A client or member has at most one current account (type 301); run after
// the account's owner key is resolved.
void oneCurrentAccount(ApplyRow& row);
} // namespace ClientSaveRules

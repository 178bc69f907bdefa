#pragma once

#include <memory>

class ServerModule;
struct ProviderDecl;

// rdmMDO's cheque edit "prValChqEdit" (parameter VAL_ID): a stored cheque's
// own data, its amount and dates checked on what will be stored.
std::shared_ptr<const ProviderDecl> ChequeEditProvider();

// rdmMDO 5 CheckValCode (session, VAL_ID, 33): a received cheque that moved
// on after its deposit keeps its dates; 6 CheckValCodeEdit (session, VAL_ID,
// 43): an own cheque's amount may change while only its issue moved it.
void AddChequeEditCalls(ServerModule& module);

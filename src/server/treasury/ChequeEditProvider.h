#pragma once

#include <memory>

class ServerModule;
struct ProviderDecl;

// rdmMDO's cheque edit "prValChqEdit" (parameter VAL_ID): a stored cheque's
// own data, its amount and dates checked on what will be stored, and what
// the edit dialog locks refused on the stored cheque (an own cheque's
// number, account and CUIT always; its issue date, or a received cheque's
// due date, once other vouchers moved it).
std::shared_ptr<const ProviderDecl> ChequeEditProvider();

// rdmMDO 5 CheckValCode (session, VAL_ID, 33): a received cheque that moved
// on after its deposit keeps its dates; 6 CheckValCodeEdit (session, VAL_ID,
// 43): an own cheque's amount may change while only its issue moved it.
void AddChequeEditCalls(ServerModule& module);

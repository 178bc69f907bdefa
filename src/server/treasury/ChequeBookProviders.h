#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDG's cheque books: the record "prChequera" (parameter CHEQUERA_ID),
// whose range is checked on the stored rows, and the browser list
// "prChequeras" of the books still active at the date FECHA.
std::shared_ptr<const ProviderDecl> ChequeBookProvider();
std::shared_ptr<const ProviderDecl> ChequeBooksListProvider();

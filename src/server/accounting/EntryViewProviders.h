#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// rdmMDB's read-only views of one entry, each by CBL_ASI_ID: its header
// ("prCblAsiento"), lines with their accounts ("prAsientosDet"), vouchers
// ("prCblCbte"), related entries both ways ("prCblAsiRel") and audit rows
// ("prCblAudit"); and the ledger's movements of an account in a year and
// period, entries not annulled, by date and number ("prCblMayorDet").
QList<std::shared_ptr<const ProviderDecl>> EntryViewProviders();

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The report module's treasury datasets beside the account movements:
// "prEntreRiosServ", the collections an account received in a period
// (CTA_ID, FEC_INI, FEC_FIN), and "prRemIntAnul", the internal delivery notes
// of the session's user annulled among those issued from FEC_INI to FEC_FIN,
// one row per line. USR_ID is always the session's user.
QList<std::shared_ptr<const ProviderDecl>> TreasuryReportProviders();

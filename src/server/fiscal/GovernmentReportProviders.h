#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The tax agency's and the UIF's lists of rdmMDQ, over FEC_INI to FEC_FIN:
// one row per client and year with what its invoices and notes (annulled
// ones aside, credit notes subtracting) came to in each month and in all.
// CBTE_ID, CBTEDEF_ID, CBTETIPO_ID and DESCRIPCION are those of the row's
// last voucher, which the windows open.
//
// "prAfipOper" lists every such row; "prUifConsultaRos" only those whose
// total exceeds IMP_CALIFICACION, the total of the client's transactional
// profile in force: a client without one has nothing to be measured against.
QList<std::shared_ptr<const ProviderDecl>> GovernmentReportProviders();

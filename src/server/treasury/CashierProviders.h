#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The lists of the cashier and of the approval desk's treasury tab, on rdmMDQ:
// "prCbtesCajero": the cashier's payments (process 49) the session's user
// issued; conditions name FEC_EMISION, FEC_ALTA and CBTE_EST_ID;
// "prCajeroTrfs": the transfers those payments handed out, one row per
// transfer with the order it paid and the payee's bank account; parameters
// P_FEC_FIELD (1: by creation date), FEC_INI, FEC_FIN, P_INC_ANUL (1: with
// annulled payments);
// "prCbtesEmpresa": the company's vouchers; conditions name CBTE.FEC_EMISION
// and CBTEDEF.CBTETIPO_ID.
QList<std::shared_ptr<const ProviderDecl>> CashierProviders();

#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The company's cash voucher lists of rdmMDQ:
// "prCbtesCaja": every voucher whose entity is the company (cash income and
// expense, transfers, exchanges, renditions), with its cash box and fixed
// fund; conditions name VW_CBTES.FEC_EMISION, VW_CBTES.CBTE_EST_ID and the
// voucher filter's fields.
// "prCbtesEmpresaFF": the fixed-fund renditions (process 115) with their fund;
// conditions name CBTE.FEC_EMISION and CBTE.CBTE_EST_ID.
// "prCbtesLiqReintegros": the refund liquidations (process 117), conditioned
// the same way.
QList<std::shared_ptr<const ProviderDecl>> CashVoucherListProviders();

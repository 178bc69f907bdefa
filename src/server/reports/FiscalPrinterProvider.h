#pragma once

#include "server/ProviderDecl.h"

#include <memory>

// "prImprFiscal": one fiscal printer's row by IMPR_FISCAL_ID, as the fiscal
// closings and the voucher printing read it (brand, port, model and the
// lengths the printer takes).
std::shared_ptr<const ProviderDecl> FiscalPrinterProvider();

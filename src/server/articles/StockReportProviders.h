#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The stock datasets of the printed reports (rdmMDR), named as the report
// routines filter and order by ("STOCKMOV.", "VW_CBTES.", "ARTICULOS."):
// "prMovStockVal" (the movements of vouchers valued at the article's cost,
// CBTE_ID narrowing them to one voucher when above zero), "prStockMov" (the
// stock of each article in each deposit at FEC_FIN, valued at its cost) and
// "prVtasMercaderia" (the goods lines of the clients' invoices and notes of a
// period, of USR_ID's vouchers when above zero, CANT_NETA signed by the
// voucher type).
QList<std::shared_ptr<const ProviderDecl>> StockReportProviders();

#pragma once

#include <memory>

struct ProviderDecl;

// rdmMDO "prValTrfEdit" (parameter VAL_ID): one transfer as its edit dialog
// writes it. What the bank was sent stays as sent: an exported transfer's
// day, CBU, reason, reference and concept change only once the annulment
// group made it exportable again, which is logged; the export date itself
// is the server's, the client may only clear it.
std::shared_ptr<const ProviderDecl> TransferEditProvider();

// rdmMDO "prValTrfs": every transfer with its value and the bank's name;
// conditions name VALORES.FECHA, VALORES.VAL_EST_ID and VALTRF.FEC_EXPORT.
std::shared_ptr<const ProviderDecl> TransferListProvider();

// rdmMDQ "prCbtesPorPagarTrf": payment orders with the payee's default bank
// account, to be paid by transfer; conditions name CBTE.CBTE_ID.
std::shared_ptr<const ProviderDecl> OrdersToPayByTransferProvider();

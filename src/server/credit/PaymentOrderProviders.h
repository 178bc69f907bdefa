#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// What the approval desk and the customer payment order read and write, on
// rdmMDC. Conditions name VW_CBTES.CBTE_ID, VW_CBTES.BZO_ID,
// VW_CBTES.CBTEDEF_ID, VW_CBTES.CBTETIPO_ID, VW_CBTES.CBTE_EST_ID and
// VW_CBTES.SALDO:
// "prCbteAprobManager": the vouchers of the trays, with their line, rate and
// agreements;
// "prCbtesAEC": the vouchers a batch decides on or a payment order pays,
// with their agreements (SELEC marks them in the client's rows);
// "prCbtesAecImputDet": the vouchers an aid refinances (conditions on
// CBTE_CBTE.CBTE_ID and CBTE_CBTE.CBTEREL_CLASIF_ID) with what each cancels;
// "prCbteRetenc": the rows of a payment order (parameter CBTE_ID), one per
// aid's capital line, with their withholdings nested ("qrCbteRetencDet"),
// written with the order.
QList<std::shared_ptr<const ProviderDecl>> PaymentOrderProviders();

#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDC's "prCbteRet": the withholdings of a payment order (parameter
// CBTE_ID; none without it), with their type's, base's, function's,
// province's and period's names. The order's save writes them.
std::shared_ptr<const ProviderDecl> OrderWithholdingsProvider();

// rdmMDO's "prCbteRet": the withholdings a certificate certifies
// (parameter CBTE_RET_ID), each with the voucher it was made on, for the
// certificate's viewer.
std::shared_ptr<const ProviderDecl> CertificateWithholdingsProvider();

// rdmMDQ's "prCbtesRet": the withholding certificates (vouchers of type 29)
// with their withholding; conditions on CBTE.FEC_EMISION, CBTE.CBTE_EST_ID.
std::shared_ptr<const ProviderDecl> CertificatesListProvider();

// rdmMDR's certificate reports: "prCbteRet" (a certificate, parameter
// CBTE_RET_ID), "prCbteOrgRet" (the certificates of a payment order,
// parameter CBTE_ID, whose CBTE_ID is the certificate's) and
// "prCbteRetPrint" (a payment order's withholdings, parameter CBTE_ID).
QList<std::shared_ptr<const ProviderDecl>> CertificateReportProviders();

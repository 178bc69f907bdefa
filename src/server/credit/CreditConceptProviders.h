#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDC's providers of a loan's concepts, read only:
//   "prLineaCptos": the concepts of credit lines (the client narrows by
//   LINEA_ART.LN_CRED_ID and orders by NRO_ORDEN), each with its article and
//   its sale taxes in the nested "qrLineaCptosImptos";
//   "prCbteAux": the shape of the voucher set a loan generates, opened empty
//   (the set travels with the loan's save), with its lines, their taxes and
//   its footer nested.
QList<std::shared_ptr<const ProviderDecl>> CreditConceptProviders();

#pragma once

#include "server/ProviderDecl.h"
#include "server/credit/InstalmentParts.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

// The account datasets of the printed reports. Movement rows carry "Ingresos"
// (money in), "Egresos" (money out) and "SALDO", the running balance the
// client fills; their columns are named as the report routines filter and
// order by ("CTASMOV.", "VW_CBTES.").
//
// rdmMDQ: "prCliCtas" (the accounts of a type, CTA_TIPO_ID, SALDO filled by
// the client), "prCtasCbtesByCtaTipo" (the vouchers on the accounts of a type,
// with the capital ImpNeto and the interest ImpEstimulo of their lines),
// "prCtasMov" (an account's movements, CTA_ID), "prCtasMovRes" (an account's
// period summed by value type) and "prCtasMovDetFull" (an account's period).
QList<std::shared_ptr<const ProviderDecl>> AccountQueryReportProviders();
// rdmMDR: "prCtasMov" (every movement, narrowed by conditions),
// "prCtasMovByTipo" (AccountHoldingsProvider, on rdmMDQ too),
// "prCtaPrint" (an account's data), "prCtasMovDep" (money in, by movement date
// when FEC_FIELD is 1 or by the voucher's imputation date when 2),
// "prCtasMovIng" (money in), "prCtasMovNcr" (credit notes) and "prCtasMovVal"
// (the movements of one direction, CTAMOV_OPER_ID), each of a period.
QList<std::shared_ptr<const ProviderDecl>> AccountReportProviders();
// "prCtasMovByTipo": what an account (CTA_ID) holds of each value type at
// FEC_FIN, annulled movements left out; VAL_TIPO_ID, VAL_TIPO, Ingresos,
// Egresos and IMPORTE.
std::shared_ptr<const ProviderDecl> AccountHoldingsProvider();
// An account's movements (CTA_ID) dated from FEC_INI to FEC_FIN, narrowed by
// the extra condition when given, with the columns of "prCtasMov".
std::shared_ptr<const ProviderDecl> AccountPeriodMovementsProvider(QStringView name, const QString& extra);


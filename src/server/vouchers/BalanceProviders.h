#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <memory>

struct ProviderDecl;

// The providers behind the client's pending-balance calculation: what an
// entity owes with its lines, the process's concept articles, a credit
// line's articles and the periods of a rate table over a range of dates.
QList<std::shared_ptr<const ProviderDecl>> BalanceProviders();

// The object module's list of the payments imputed to a voucher's instalments.
QList<std::shared_ptr<const ProviderDecl>> InstalmentPaymentProviders();

// The day the member paid the instalment a provider voucher stands for
// (CUOTA_FEC_PAGO), over CBTES_PENDIENTES named CBTES_SALDOS; Null for a
// voucher that stands for none.
QString InstalmentPaymentDateSql();

// The condition that a voucher type's sign column matches the request's
// :SIGNO, which callers send as "+" or "-" or as the number 1 or -1.
QString SignoMatches(QStringView SignColumn);

#pragma once

#include <QList>
#include <QString>

#include <memory>

struct ProviderDecl;

// rdmMDG's credit line with its five nested lists ("prLineaCredito",
// parameter LN_CRED_ID: qrLineaTasas, qrLineaArt, qrLineaGtias,
// qrLineaReportes, qrLineaDocumentos), written by the clerks who reach
// CreditLineMenuAction. A save is checked against the stored rows: a named
// line whose validity lies in 1990-01-01..2050-01-01 and does not end before
// it starts, a line on electronic channels only with equal instalments and
// definition 3 or 42, one default rate among the line's rates, and a line
// with vouchers keeps its definition and the concepts of its protected
// classes. Lines are never deleted.
std::shared_ptr<const ProviderDecl> CreditLineProvider();
inline const QString CreditLineMenuAction = QStringLiteral("acLineasCred");

// The lines' list with the names of what each row refers to
// ("prLineasCredito") and the voucher definitions of a process
// ("prLineaCbtes", parameter PRC_ID), both read only.
QList<std::shared_ptr<const ProviderDecl>> CreditLineListProviders();

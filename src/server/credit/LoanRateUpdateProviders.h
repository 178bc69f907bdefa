#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// rdmMDG, read only: the lines of a rate classification ("prLineasUpd",
// parameter TASA_CLASIF_ID) and the rate tables of lines ("prLineasUpdTasas",
// narrowed by the window's conditions), which the loan update lists.
QList<std::shared_ptr<const ProviderDecl>> LoanRateUpdateLineProviders();

// rdmMDC, read only: the loans of a line that an update from a date and an
// instalment on would touch ("prCreditoForUpd", parameters LINEA_ID, FECHA,
// CUOTA_NRO_INI): live loans on a variable table with at least one
// instalment from that number on still owed, with the capital those
// instalments owe, the table's percentage at the date and the last update.
// SELEC is the clerk's mark, never written.
std::shared_ptr<const ProviderDecl> LoansForRateUpdateProvider();

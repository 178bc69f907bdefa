#pragma once

#include <QString>

// SQL for what the live instalments (relation 2, neither annulled nor
// rejected) of the loan whose CBTE_ID is the expression loan owe now; Null
// for a voucher without instalments. Aliases r and i are its own.
QString LoanInstalmentsOwe(const QString& loan);

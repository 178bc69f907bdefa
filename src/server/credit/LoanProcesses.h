#pragma once

#include "common/VoucherProcesses.h"

#include <QString>

// The processes that issue loans (the economic aids and their variants), as
// a list for an SQL IN.
inline QString LoanProcessList()
{
    using namespace VoucherProcesses;
    return QStringLiteral("%1, %2, %3, %4")
        .arg(EconomicAid)
        .arg(ChequeBackedAid)
        .arg(ProviderAgreementAid)
        .arg(LoanMigration);
}

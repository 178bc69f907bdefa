/*
 * Maps an issuing process to its line rules: the result starts with the struct's defaults, and a
 * case switches on only its own flags.
 */
#include "common/CreditLineRules.h"

#include "common/VoucherProcesses.h"

CreditLineRules CreditLineRulesOfProcess(int Process)
{
    using namespace VoucherProcesses;
    CreditLineRules rules;
    switch (Process) {
    case EconomicAid:
        rules.online = true;
        break;
    case ProviderAgreementAid:
        rules.online = true;
        rules.refusesWithholdings = true;
        break;
    case ChequeBackedAid:
        rules.chequeBackedAid = true;
        break;
    // Both flags are needed: being a fixed-term deposit does not by itself refuse withholdings.
    case FixedTermDeposit:
        rules.fixedTermDeposit = true;
        rules.refusesWithholdings = true;
        break;
    case ClientInvoice:
        rules.refusesWithholdings = true;
        break;
    case LoanMigration:
        rules.withoutServiceRate = true;
        break;
    default:
        break;
    }
    return rules;
}

#pragma once

// What a credit line's voucher definition makes of the line. It follows the
// process that issues the definition, so the line editor and the server
// read the same rules whatever the definition's number.
struct CreditLineRules
{
    // A fixed-term deposit: a term in days, rates of the fixed-term
    // category, none of the loan's fields.
    bool fixedTermDeposit = false;
    // The cheque-backed aid: days to the cheque's crediting, fixed rates
    // only, and no concept of action 2.
    bool chequeBackedAid = false;
    // The line may be offered on electronic channels.
    bool online = false;
    // Its concepts take no withholding.
    bool refusesWithholdings = false;
    // A migrated loan is charged no service rate, and any concept but the
    // capital may leave its line.
    bool withoutServiceRate = false;
};

// The rules of a definition that Process issues; an unknown process, or
// none (0 or less), has none of them.
CreditLineRules CreditLineRulesOfProcess(int Process);

#pragma once

class ServerModule;

// rdmMDC's calls that make a loan of a variable-rate line follow its rate
// (the session id first):
//   88 UpdateCreditoTasa   CBTE_ID of the loan, TASA_INT_ID, first
//                          instalment, date, capital and balance (both only
//                          informative: the stored rows are read): in one
//                          transaction, the loan's instalment vouchers from
//                          that number on that are still owed whole are
//                          computed again on the capital they still owe, at
//                          the table's percentage in force at the date, with
//                          the server's plan (French system, the instalments
//                          owed as its count, the first one's due date as its
//                          first, two decimals); paid ones stay as they are,
//                          and a partly paid one refuses the loan. True when
//                          instalments changed. Users of group 2 only.
//  109 IsTasasActualizadas CBTE_ID, date: True when the loan was updated in
//                          the month of the date.
void AddLoanRateUpdateCalls(ServerModule& module);

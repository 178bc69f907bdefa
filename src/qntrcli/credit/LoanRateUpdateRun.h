#pragma once

#include "common/DateTime.h"

#include <QString>
#include <QStringList>

#include <functional>

class TClientDataSet;
class TDateEdit;

// What the browser of loan rate updates and its loan dialog share: the
// checks and questions before a run, one server update per loan, and the
// closing report.

// The date the clerk typed; a text that is no date is refused.
TDateTime LoanRateUpdateDate(const TDateEdit& Edit);

// A date after the server's is refused; then Question must be confirmed and,
// for a date before the server's, the second question too. False: the clerk
// said no and nothing is to be sent.
bool ConfirmLoanRateUpdate(TDateTime Fecha, const QString& Question);

struct LoanRateUpdateOutcome
{
    int Processed = 0;
    int Updated = 0;
    // One line per loan the server refused: the loan and the server's text.
    QStringList Failures;
};

// One update call per row of Loans that Include accepts (every row when it is
// empty), in order, from instalment CuotaNroIni on at Fecha. A refused loan
// is noted with the server's text and the run goes on. Progress gets the
// number of loans done after each one. The current row is kept.
LoanRateUpdateOutcome UpdateLoanRates(TClientDataSet& Loans, int CuotaNroIni, TDateTime Fecha,
                                      const std::function<bool(TClientDataSet&)>& Include,
                                      const std::function<void(int Done)>& Progress);

// The information text, then the loans that were not updated with their
// reasons in a window of their own.
void ReportLoanRateUpdate(const QString& Information, const LoanRateUpdateOutcome& Outcome);

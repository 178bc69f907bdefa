/*
 * Copies an apply's outcome into the result sent to the client; the braced rows are filled by
 * position, so field order matters.
 */
#include "ApplyOutcomeResult.h"

ApplyResult ToApplyResult(const ApplyOutcome& outcome)
{
    ApplyResult result;
    result.rolledBack = outcome.rolledBack;
    for (const RejectedRow& row : outcome.errors)
        result.errors.append({row.level, row.ordinal, row.message, row.errorCode, row.context});
    for (const ServerRowValues& row : outcome.changedValues)
        result.changedValues.append({row.level, row.ordinal, row.values});
    return result;
}

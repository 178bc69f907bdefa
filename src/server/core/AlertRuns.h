#pragma once

#include <QString>

class Database;
struct ReadOnlyRows;

// The server evaluates the alerts for their users: for each active alert
// assigned (and enabled) to a user, the indicator runs through the
// read-only runner with the user's id bound as :USR_ID; its value is kept
// with the assignment, and when it holds something (not empty, not zero)
// the detail runs too and its rows become the day's execution of the alert
// for the user, its RESULT in the text the inbox decodes. A day's unread
// execution is brought up to date; one the user already read is kept.
//
// RESULT: a header line of "name;Type;size" entries joined by "#", then
// one line per row of values joined by "#", lines ending in CR LF. Numbers
// and dates are written with the program's settings (decimal comma,
// dd/mm/yyyy), the ones the client reads them back with; a "#", CR or LF
// inside a value or a name becomes a blank (names in upper case, as
// PostgreSQL would otherwise lower them), so that every line has as many
// values as the header has columns.
namespace AlertRuns {

// The detail rows as RESULT text; an empty string for no columns.
QString ResultText(const ReadOnlyRows& rows);

// Evaluates the user's alerts. An alert whose statements fail is skipped
// (its failure goes to the server's log): the others are still evaluated.
void EvaluateUser(Database& database, int userId);
// The same for every user with an assigned alert.
void EvaluateAll(Database& database);

// Minutes between the server's evaluations of every user's alerts
// ([alerts] interval_minutes, 0: only at login).
void SetIntervalMinutes(int minutes);
int IntervalMinutes();

} // namespace AlertRuns

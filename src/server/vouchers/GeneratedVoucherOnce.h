#pragma once

struct ApplyCompanions;

// The batch generators issue one voucher per party and period: a member's
// membership fee of a month (any definition of the fee process), a member's
// service voucher of a definition and of the period the member's first
// service of it bills (one month without one), a savings account's interest
// voucher of a definition and day. Each asks first whether the voucher
// exists, but two clerks running one generation at once both hear "no", so
// the save judges too: a generated voucher that is new, or whose definition,
// party, account, date, state or process change, is refused while another
// live one holds its place, naming that one as the generator's own check
// does. Fees are told by their definition's process, the others by the
// process the generator stamps on the header, so a clerk's own voucher of a
// services or savings definition is left alone. On PostgreSQL the place is
// locked for the rest of the transaction first; SQLite has one writer.
void CheckGeneratedOnce(ApplyCompanions& companions);

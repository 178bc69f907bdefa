#pragma once

#include <QString>

// "Aprobar" on a loan request (definition 110): asks, reads the request and
// refuses one that is gone, no longer pending, expired or incomplete; a
// request on a line of the economic aid's definition then opens the aid on
// it. True when the aid was saved, which approves the request.
bool ApproveLoanRequest(int RequestID, const QString& CbteDscr);

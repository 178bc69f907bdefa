#pragma once

#include <QString>

class TFBClientDataSet;

// Annuls a stored voucher through the server after the clerk confirms
// Pregunta; a refusal shows its blocking items. Afterwards DataSet is read
// again: in place with Refrescar, else closed and opened. True when the
// server annulled it; a server error is shown, not raised.
bool AnularCbte(int CbteId, const QString& Pregunta, TFBClientDataSet& DataSet, bool Refrescar);

// Annuls without asking or refreshing, for callers that annul several in a
// row: Msg comes back empty when annulled, else with the reason.
void AnularCbteLeg(int CbteId, QString& Msg);

// Rejects a voucher after the clerk confirms and gives the reason (Dscr
// describes the voucher); a refusal shows its blocking items. True when
// the server rejected it; a server error is shown, not raised.
bool RechazarCbte(int CbteId, const QString& Dscr);

// Releases a cheque from its cheque book after Pregunta; says how it went.
// True when released; a server error is shown, not raised.
bool LiberarCheque(int ValId, const QString& Pregunta);

// Reverts an electronic voucher by a new voucher the server issues: a credit
// invoice (definition 107) with the reversal dialog's data, the others after
// Pregunta. Refused at once unless the row is an invoice or debit note by its
// type (CBTETIPO_ID) or of definition 8, 34, 81 or 107. Tells the outcome; with Refrescar a reversal done reads DataSet's
// rows again. A server error reaches the caller after the failure notice.
void RevertirCbteElectr(int CbteId, const QString& Pregunta, TFBClientDataSet& DataSet, bool Refrescar);

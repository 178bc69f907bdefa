#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

class QWidget;
class QString;
class TClientDataSet;
class TFBClientDataSet;
class TLineaCredito;
class TLookupComboBox;
class TPageControl;

// What the economic aid and the loan request do alike with their controls.

// The chosen row's key of a combo; 0 when none is chosen.
int ComboKey(const TLookupComboBox* Box);
// Every row deleted.
void EmptyRows(TClientDataSet& Rows);
// A box's text red while its value is outside the line's limits.
void PaintOutOfLimits(QWidget* Box, bool Out);
bool PaintedOutOfLimits(const QWidget* Box);
// Both boxes coloured by the line's capital and instalment limits; a value
// not above 0 leaves its box as it is.
void ColorLineLimits(const TLineaCredito& Linea, QWidget* CapitalBox, Currency Capital, QWidget* CuotasBox,
                     int Cuotas);
// The line's rate rows opened in the order the rate combo lists them.
void OpenLineaTasas(TFBClientDataSet& Rates, int LnCredID);
// The rate row in force at the date chosen in the combo when the list holds
// it; its PORC_TASA as the rate box shows it, empty when none was chosen.
QString SelectTasaVigente(TLookupComboBox* Box, TFBClientDataSet& Rates, int LnCredID, TDateTime Fecha);
// A rate percentage as the aid's and the request's rate boxes show it: "36,50".
QString AidRateText(double Porc);
// The PORC_TASA of the rate row as the rate box shows it; empty when the key
// is not above 0 or the list lacks the row.
QString TasaPorcText(TFBClientDataSet& Rates, int TasaIntDetID);

// The voucher open and being edited.
bool VoucherEditing(const TFBClientDataSet* Voucher);
// Posting a concept line posts the voucher too: it goes on being edited.
void KeepVoucherEditing(TFBClientDataSet* Voucher);
// An aid's computation undone: its concept lines, footer and plan emptied,
// the voucher kept in edit with IMPORTE 0.
void ClearAidComputation(TFBClientDataSet* Voucher);
// The member's agreements listed anew in Box, none chosen; the list.
TFBClientDataSet& ReloadClientAgreements(TLookupComboBox& Box, int CliID);
// The agreement the member's record names (CONV_CLI_ID); 0 when none.
int OwnAgreement();
// The member's own agreement chosen in Box, and into the voucher's
// CONV_CLI_ID while it is edited, when the member's Agreements hold it;
// whether they did.
bool ChooseOwnAgreement(TLookupComboBox& Box, TFBClientDataSet& Agreements, TFBClientDataSet* Voucher);
// The agreement row's first due date onto the line: its days to the first
// due date, and its due day and cut-off day when it sets both.
void ApplyAgreementDue(TLineaCredito& Linea, const TClientDataSet& Agreement);

// Footer (the footer rows' grid, or a panel holding it) beside the note on
// an aid's or a request's footer pages, low enough to leave the plan its
// height on a laptop screen and wide enough for a row's text and amount side
// by side.
void PlaceAidFooter(QWidget& ClientArea, TPageControl& FooterPages, QWidget& Footer);
// An amount as the aid's read-only boxes show it: "$ 1.234,50".
QString AidAmountText(Currency Value);
// A footer row of an aid: base and amount the same, no rate or tax.
void AddPieRow(TClientDataSet& Footer, int Order, const QString& Text, Currency Value);
// The line's punitive system and rate when above 0, else cleared, and its
// punitive percentage, into the voucher; all cleared without a line.
void SetLineaPunitorios(TClientDataSet& Cbte, const TLineaCredito* Linea);
// The line's summary shown as the line box's hint.
QString LineaHint(const TLineaCredito& Linea);
// The lines of a definition offered under an agreement, or those bound to no
// agreement when ConvID is below 1; with Custom "S" or "N", only the lines
// enabled, or not, for hand-edited plans.
void OpenLineasConvenio(TFBClientDataSet& Lines, int CbteDefID, int ConvID, const QString& Custom);
// The voucher being entered reopened empty (CBTE_ID -1), its controls off
// meanwhile.
void ReopenCbteNuevo(TFBClientDataSet& Cbte);
// Saves MDC's aid being entered with its counterparty, values, voucher set,
// guarantees and due dates in one request; a refusal leaves it being edited.
void SaveCbteAyuda();

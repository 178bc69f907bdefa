#pragma once

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/Variant.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/datamodules/uCbteService.h"

#include <QString>

class GridTableView;
class TClientDataSet;
class TField;
class TMDC;

// The client business layer that windows of every subsystem share: the
// business error (ECliError, RaiseCliError, RaiseCliErrorFmt), the showing of
// an exception's text, the one default row of a sub-record list, and small
// tests and texts. Nothing here keeps state between calls.

// The counterparty's fiscal data as withholding and voucher code pass it.
using TBzoFiscalData = TCbteDataRecord;

// Every number 0, every text empty, CONV_MULTI "N".
void InitBzoFiscalData(TBzoFiscalData& Rec);

// Shows the text in the exception-text dialog; callers use them inside a
// handler to show an error's message instead of letting it propagate.
void ShowExceptMsg(const QString& Text);
void ShowExceptText(const QString& Text);

// After posting the row of KeyField: exactly one row keeps DEFECTO "S". A
// row posted as default takes it from the others; one posted as not default
// stays so only while another row is the default. The cursor returns to the
// row, and a list is never left without a default, also when an edit fails.
void SetDefectoUnico(TField* KeyField);
// The same among the rows of one account type (CTA_TIPO_ID); the defaults of
// other types are untouched.
void SetDefectoUnicoPorCtaTipo(TField* KeyField, int CtaTipoId);
// The rows of the account type, or all rows for CtaTipoId <= 0, counted on a
// clone; -1 for a closed dataset and also for a count of 0.
int CountPorCtaTipo(TClientDataSet* DataSet, int CtaTipoId);
// Deletes the current account row, the default of its type, and hands the
// default to the first remaining row of that type with an information box.
void DeleteCtaDefecto(TClientDataSet* DataSet, int CtaTipoId);
// Deletes the current sub-record row; when it was the default, the row that
// becomes current takes the default and, with ShowMsg, a box names its
// FieldName value.
void DeleteDefectoRow(TClientDataSet* DataSet, const QString& FieldName, bool ShowMsg);

// Bit 1 to 256 of a group set.
bool HasPermisoBit(const TGroupSet& Groups, int Bit);
// The cheque states whose cheque may still be edited: 2 to 6 and 20.
bool IsValEstChqEditable(int ValEstId);
// The integer keys of the grid's selected rows whose CheckFieldName and key
// are not Null, in selection order; Unassigned when none passes. With nothing
// selected, Msg (or "No ha seleccionado ningún registro.") is shown as a
// warning and the operation is aborted silently.
void GetSelectedGridValues(GridTableView* View, const QString& KeyFieldName, const QString& CheckFieldName,
                           Variant& Values, QString Msg = QString());
// 0 "Modificación", 1 "Alta", 2 "Eliminado", any other "No definido".
QString GetAuditOperDescr(int Oper);

// Prices the current line of Lines on the server (the voucher module's line
// pricing) and copies the computed prices and amounts into it, and the
// computed tax rows into Taxes (nested under Lines) in place of the line's
// own. The line keeps its article, description, deposit and quantity. The
// line is left posted. LstPrID -1 when the price comes from no list.
void CalcCbteDetLinea(TMDC& MDC, TClientDataSet& Lines, TClientDataSet& Taxes, int BzoID, int ArtID, int DepID,
                      Currency DtoRgoFactor, Currency Precio, int MetCalcID, int CantDec, double Cant, int LstPrID);

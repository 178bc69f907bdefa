#pragma once

#include "common/CliError.h"
#include "common/Currency.h"
#include "common/Variant.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/datamodules/uCbteService.h"

#include <QString>

#include <functional>

class GridTableView;
class TClientDataSet;
class TField;
class TMDC;
class TMDO;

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

// The deposit a voucher line keeps for the deposit its dialog was given:
// NoDepositID (the computer has none) stays, any other negative value only
// marks the line and its absolute value is kept.
constexpr int NoDepositID = -1;
int LineDepID(int DepID);

// Pricing by the server (the voucher module's calls 40-42). The client
// computes no price, tax or footer itself: it copies the replies.

// Prices the current row of Lines and replaces its tax rows (Taxes, nested
// under Lines) by the computed ones. Nothing for a negative article or closed
// lines. The line is left in edit state for the caller to post; on a server
// error it keeps what it had. LstPrId -1 when the price comes from no list,
// ProvId -1 for a sale; Factor the global discount factor (1 for providers).
void CalcCbteDetLinea(TMDC& MDC, TClientDataSet& Lines, TClientDataSet& Taxes, int BzoId, int ArtId, int DepId,
                      int LstPrId, int ProvId, double Cant, int CantDec, int MetCalcId, Currency Precio,
                      Currency PorcDtoRgo, Currency ImpDtoRgo, Currency Factor, bool IvaNoDiscrim);
// The second half of CalcCbteDetLinea: copies a reply of the line pricing
// (CalcCbteDet's packet, also part of a larger reply) into the current line.
void ApplyCbteDetLinea(TClientDataSet& Lines, TClientDataSet& Taxes, const Variant& Reply);
// Every line of tbCbteDet after the global discounts changed, in one call;
// prices before the discounts stay.
void RecalcCbteDet(TMDC& MDC, int CantDec);
// Rebuilds tbCbtePie from the lines, the tax rows and the global rows, then
// the header's tax totals; without itemised VAT (DISCRIMINA_IVA "N") and
// unless MostrarImptos, the footer shows only its rows below 100.
void CalcCbtePie(TMDC& MDC, TClientDataSet& Det, TClientDataSet& DetImpto, TClientDataSet& DtoRgo, int CantDec,
                 bool Opcion1, bool Opcion2, bool MostrarImptos);
// Flat copies of the lines and of every line's tax rows (each naming its
// line by CBTEDET_ID), to work on without touching the voucher's own.
void CopyCbteDetRows(TClientDataSet& Det, TClientDataSet& DetImpto, TClientDataSet& DetCopy,
                     TClientDataSet& DetImptoCopy);
// CalcCbtePie over such flat copies.
void CalcCbtePieRows(TMDC& MDC, TClientDataSet& DetRows, TClientDataSet& DetImptoRows, TClientDataSet& DtoRgo,
                     int CantDec, bool Opcion1, bool Opcion2, bool MostrarImptos);
// The five tax totals of tbCbte from the footer's tax rows (BZO_ID 17): typed
// ones (DEL "S") and computed ones (DEL empty); only while tbCbte is edited.
void CalcCbteTotImptos(TMDC& MDC);
// The price with the article's taxes of the profile and of profile 3: rates
// on the price, fixed amounts added. A price of 0 or less comes back as is.
Currency PrecioConImpuestos(TMDO& MDO, int ArtId, int PerfilId, Currency Precio);
// MONTO_IMPTO of the footer row NRO_ORDEN 1 (the perception), with the
// cursor on it; 0 for a closed dataset or without that row.
Currency GetImptoMontoOrden1(TClientDataSet& DataSet);

// The existing-serial control (TdlgArtSerialesExist, which the stock library
// registers): shows modally the serial numbers that the server reports as
// already in stock (the packet of CheckArtSerialesExist's reply).
using TArtSerialesExistOpener = std::function<void(const Variant& Lista)>;
void RegisterArtSerialesExist(TArtSerialesExistOpener Opener);
// Raises a Spanish error while no opener is registered.
void ShowArtSerialesExist(const Variant& Lista);

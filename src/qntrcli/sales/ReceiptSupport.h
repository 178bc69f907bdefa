#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>

#include <functional>
#include <utility>
#include <QString>

class GridTableView;
class IValoresFrame;
class QEvent;
class QKeyEvent;
class QObject;
class TCbteSaldos;
class TFBClientDataSet;
class TTextEdit;
struct GridFilterCriterion;

// What the client receipts share: they save one TMDC.tbRecibo with its
// imputations, footer and concept lines, load the client's owed list
// (TMDC.tbCbteSaldos) and favour list (TMDC.tbCbteSaldosImput), impute them
// and take values.
namespace ReceiptSupport {

// ---- the receipt record

// Closes tbRecibo and opens it again empty (CBTE_ID -1) for a new receipt.
void ReopenRecibo();
// The collector into PERSONAL_ID when one is chosen (PersonalID > 0).
void SetCobrador(int PersonalID);

// ---- totals (each aggregate 0 when Null)

// Aggregate TotalImput of tbCbteSaldos: what the receipt pays of the owed vouchers.
Currency TotalImputSaldos();
// Aggregate Total of tbRecDet.
Currency TotalConceptos();
// Aggregate TotalImput of tbCbteSaldosImput: the credit the receipt uses.
Currency TotalImputFavor();
// Sum of SALDO over tbCbteSaldosImput: the client's credit.
Currency TotalSaldoFavor();
// IMPORTE := Importe and SALDO := Importe - Imputado, tbRecibo put in edit
// state when open.
void SetImporteSaldo(Currency Importe, Currency Imputado);
// A read-only amount box: its text; with RedWhenPositive, red when the
// amount > 0 and the window text colour otherwise.
void ShowAmount(TTextEdit* Box, Currency Amount, bool RedWhenPositive = false);

// ---- loading the lists

// The owed list of the client at the date through the dialog's balances
// object, controls disabled; the cursor on the first row.
void OpenSaldos(TCbteSaldos& Saldos, int BzoID, int CliID, int CtaID, TDateTime Fecha);
// The favour vouchers (sign "-") of the client with no due-date limit, of
// the account when CtaID > 0; the cursor on the first row. Returns the
// client's credit.
Currency OpenSaldosFavor(int PrcID, int BzoID, int CliID, int CtaID);
// Closes both lists.
void CloseSaldos();
// The owed list is not empty and has changes pending.
bool IsSaldosModified();
// The owed list is not empty and changed after its log stood at LoadedAt:
// working the balances out edits every row, which is no change of the clerk's.
bool IsSaldosModifiedSince(int LoadedAt);

// ---- the owed grid

// "+" (either keyboard) gives 1, "-" gives -1, any other key 0.
int ImputKeyOf(const QKeyEvent& Event);
// Plus or minus pressed in one of the grids runs its handler with true for
// plus (an error is shown, not passed on); true when the key was taken.
bool DispatchImputKey(QObject* Watched, QEvent* Event,
                      const QList<std::pair<QObject*, std::function<void(bool Imputar)>>>& Grids);
// The due-date filter: FEC_VENC on or before the date.
QList<GridFilterCriterion> VencFilter(TDateTime Fecha);
// A grid over voucher rows: imputed rows drawn bold, the right-click menus,
// the voucher's viewer on a double click on a data cell, and the owed grid
// back on its first row whenever this grid's filter changes.
void WireVoucherGrid(GridTableView& Grid, GridTableView& OwedGrid);

// ---- imputing the current owed row

// The current owed row may be imputed: only a row whose parent voucher is a
// cheque-backed aid asks the server whether the value tied to it is confirmed.
bool CanImputar();
// CanImputar, showing why not.
bool CheckCanImputar();
// Plus: the row's whole final balance, when CanImputar (false otherwise);
// minus: clears the row. Never moves the cursor.
bool ImputSaldo(bool Imputar);
// Minus on the current owed row: its lines' imputed amounts, discounts and
// surcharges and the row's MONTO_IMPUT back to 0; the row is posted.
void ReleaseSaldo();
// The imputation dialog of the row (F8): line by line for a definition
// imputed so (asking CanImputar first when CheckValConfirmado), else the
// plain one. True when the clerk accepted.
bool EditImputSaldo(int PrcID, TDateTime FecEmision, bool CheckValConfirmado);
// The early-payment discount dialog (F7), only for a row imputed line by
// line, not yet due at the date and accepted by CanImputar; else nothing.
bool LoadDtoSaldo(TDateTime FecEmision);

// ---- favour vouchers

// Plus: the current favour voucher takes up to Faltante, spread over its
// lines (nothing when Faltante <= 0); minus: clears it. The row is posted.
void ImputSaldoFavor(bool Imputar, Currency Faltante);
// Clears every favour voucher that is imputed.
void ClearSaldosFavorImput();
// The favour imputation dialog over the current favour voucher. True on OK.
bool EditImputSaldoFavor();

// ---- values

// The values frame for a new receipt of the process: cashier account, the
// process's value types, the amount to cover, the client and the date.
// Returns whether cash (value type 1) is offered.
bool SetupValores(IValoresFrame& Valores, int CtaCajeroID, int PrcID, Currency Importe, int BzoID, int ID,
                  const QString& Titular, TDateTime Fecha);

// ---- saving

// The three-line question of a receipt that leaves credit for the client;
// No ends the save silently.
void ConfirmSaldoSinImputar();
// The imputation rows (with the favour vouchers when Favor) and the footer
// "Total" from the lists, before the save.
void CopyImputaciones(bool Favor);
// Prints a saved receipt (the fiscal printer allowed); a failure is shown
// and the save stands.
void PrintRecibo(int CbteID);

} // namespace ReceiptSupport

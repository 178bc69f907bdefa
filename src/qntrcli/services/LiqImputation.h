#pragma once

#include "common/Currency.h"

#include <QList>

#include <functional>

class TClientDataSet;

// Whole-balance imputation over a list of pending balances of a
// liquidation (the new liquidation's working list, the balances offered to
// a saved one): a row is imputed at its final balance (MONTO_IMPUT :=
// SALDO_FINAL) or not at all. Bulk walks disable the list's controls and
// leave the cursor where it was, or on the first row when that row is gone.
namespace LiqImputation {

// The current row.
void SetImput(TClientDataSet& List, bool Imputar);
void ImputAll(TClientDataSet& List, bool Imputar);
// The rows of these vouchers (CBTE_ID).
void ImputCbtes(TClientDataSet& List, const QList<int>& CbteIDs, bool Imputar);
// Drops the surcharge of the current row: its final balance becomes its
// balance, and an imputed row stays imputed at it.
void DelRecargo(TClientDataSet& List);
void DelRecargos(TClientDataSet& List, const QList<int>& CbteIDs);

// Walking the list in its order (member, then the parent voucher, ...),
// oldest first (Orden 0) or newest first (1): in each run of a member's
// rows, the first Cantidad rows of definition CbteDefID are imputed.
void ImputByCbteDef(TClientDataSet& List, int CbteDefID, int Orden, int Cantidad);
// The same counting per loan: in each run of one parent voucher of
// definition LoanDefID, the first Cantidad instalments of CuotaDefID.
void ImputByPrestamo(TClientDataSet& List, int LoanDefID, int CuotaDefID, int Cantidad, int Orden);

// Each voucher imputed (MONTO_IMPUT above 0), once, the list on its row;
// the cursor stays where it was.
void ForEachImputedCbte(TClientDataSet& List, const std::function<void(int CbteID)>& Visit);

// Sums over a clone of the list, so the cursor stays; 0 when closed.
Currency TotalImput(TClientDataSet& List);
Currency TotalRgo(TClientDataSet& List);
// The rows imputed, the same way.
int ImputedCount(TClientDataSet& List);

} // namespace LiqImputation

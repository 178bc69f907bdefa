#pragma once

#include "common/Currency.h"

#include <QList>
#include <QString>

struct TBookmark;
class TClientDataSet;

// How the amount a member paid is spread over the member's vouchers in a
// saved customer liquidation (MONTO_IMPUT of the rows of tbCbteLiquidacion).
// The rows are walked in the order of the dataset's current index, which the
// edit dialogs keep on member, due date and definition; with that index a
// member's rows are found by one search, so each spreading costs only the
// member's own vouchers.
namespace LiqSocioImputation {

// What decides which voucher is served first.
struct TImputMode
{
    // The agreement imputes the exact amount of the last payment first.
    bool MontoExacto = false;
    // Normal mode: the member's earliest social-quota voucher first.
    bool PorCuota = false;
    // Exact mode: the amount of the last payment loaded.
    Currency ImporteExacto;
};

// Orders the rows by member, due date and definition (the index "CliFecVenc").
void SetCliFecVencIndex(TClientDataSet& Vouchers);
// The member's rows, in the current order: found by one search under
// "CliFecVenc", by a walk over every row under any other order.
QList<TBookmark> SocioRows(TClientDataSet& Vouchers, int SocioID);

// Spreads Total (the member's saved imputation plus its new amounts) over
// its rows: the saved part of each row stays, the rest fills the priority
// voucher, then every other row in order, and what exceeds the member's
// vouchers goes to its last one. An annulled voucher stops the spreading with
// the business error naming it and RzSoc; rows served before keep their values.
// True when some voucher of the member ends imputed but not whole.
bool ImputarSocio(TClientDataSet& Vouchers, int SocioID, const QString& RzSoc, const TImputMode& Mode, Currency Total);
// Every row of the member back to nothing imputed.
void DesimputarSocio(TClientDataSet& Vouchers, int SocioID);
// Some row of the member imputed, but not whole.
bool IsSocioImputParcial(TClientDataSet& Vouchers, int SocioID);
// The earliest social-quota voucher (definition 1) of the member; 0 when none.
int FindCbteCuotaSocial(TClientDataSet& Vouchers, int SocioID);
// The first voucher of the member sent for exactly Monto with nothing saved; -1 when none.
int FindCbteMontoExacto(TClientDataSet& Vouchers, int SocioID, Currency Monto);

// The new amounts a clerk types for a member.
struct TSocioMontos
{
    Currency Cuota;
    Currency Servicios;
    Currency MontoImput; // saved before
};

// Negative amounts that take the member below its saved imputation are
// dropped; one the other column makes up for stays.
void CheckMontosNegativos(TSocioMontos& Montos);
// Lowers the member's amounts by Monto when a voucher imputed for it leaves
// the liquidation: the quota column first when it was a social-quota voucher,
// then the other, then the saved imputation.
void ReduceImputSocio(TSocioMontos& Montos, bool CuotaPrimero, Currency Monto);

} // namespace LiqSocioImputation

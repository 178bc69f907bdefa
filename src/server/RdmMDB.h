#pragma once

#include "server/ServerModule.h"

// Child module rdmMDB: accounting. Ledger accounts, groups, chart plans and
// their levels, models, journal entries with their lines and vouchers, entry
// classes, fiscal years with their sub-periods, operations and the accounts
// assigned to business objects, through its providers and the
// multi-dataset apply.
//
// Its calls (the session id first in each; "year" a CBL_EJER_ID, "account" a
// CBL_ID, "chart" a CBL_PLAN_ID; booleans answer true or false):
//
//  1 GenCbteCblAsi         CbteID, year (0: the one holding the voucher's
//                          date), Interactivo (ignored): [entry id, text].
//                          Builds the voucher's entry in one transaction as
//                          JournalEntries states; a voucher with an entry, no
//                          fiscal year for its date, a closed sub-period, a
//                          missing assignment or a difference beyond the
//                          year's tolerance gives [0, text naming the cause]
//                          and writes nothing. NRO_ASIENTO is the year's next,
//                          taken inside the transaction. Every clerk may
//                          generate: saving a voucher books it.
//  2 GetCblCtaSaldo        year, account, from, to: HABER - DEBE of the
//                          account and those below it, entries dated from
//                          "from" up to the day before "to"
//  3 GetCblEjerFecIni      year: its first day
//  4 GetCblEjerID          state: the latest fiscal year in that state (2 the
//                          current one, 1 the other still open); -1 for none
//  5 GetLastCblCod         parent code, chart: the highest code of the
//                          parent's children ("" for none; an empty parent
//                          code asks among the first level)
//  6 GetNextCblModelNro    the next accounting-model number
//  7 GetCblEjerDscr        year: its description
//  9 GetCblEjerFecFin      year: its last day
// 10 GetCblCodCta          account: its code
// 11 IsCblRecibeAsientos   account: RECIBE_ASIENTO is "S"
// 12 HasCblAsientos        account: an entry line posts to it
// 13 IsCblHoja             account: no account has it as parent
// 14 ExistsCblCodCta       code, account, chart: another account of the chart
//                          has the code
// 15 GetCblPlanMaxNivel    chart: its deepest level, 0 for none
// 16 GetCbteCblAsiID       CbteID: the registered entry booking it (its own or
//                          a grouping one), -1 for none
// 17 GetBzoItems           BZO_ID: packet of the rows of the kind's stored
//                          instance query, run read-only
// 18 GetCblGrupoDscr       account: its group's description
// 19 DeleteCblAsi          entry: deletes it with its lines and voucher
//                          links; answers the entries deleted. Group 7 only.
// 20 CheckCblEjerRango     from, to, year: false when another year's range
//                          shares a day with it
// 21 CheckCblEjerEstado    state, year: false when the state is 1 or 2 and
//                          another year holds it
// 22 HasCblEjerAsientos    year: it has entries
// 23 IsCblPlanCodEditable  chart: CBL_CODCTA_EDIT is "S"
// 24 IsCblActiva           account: ACTIVA is "S"
// 25 IsCblPlanUsado        chart: it has accounts or a fiscal year uses it
// 26 GetCblPlanID          account: its chart
// 27 DeleteCbteCblAsi      CbteID, Interactivo (ignored): deletes the
//                          voucher's own entries (a grouping entry stays);
//                          answers the entries deleted. Group 7 only.
// 28 GenCblAsiAgrupDia     definition, year, day, out result: one grouping
//                          entry (kind 3) dated that day for the definition's
//                          vouchers of the day without an entry; result and
//                          answer [entry id, text] as call 1
// 29 DeleteCblAsiAgrup     day: deletes the grouping entries dated that day;
//                          answers the entries deleted. Group 7 only.
// 30 GetCblAsiAgrupCbtes   modo (0 daily, 1 monthly), year, from, to, out
//                          packet: LedgerQueries::GroupingCandidates
// 31 GenCblAsiAgrupMes     definition, year, year number, month, out result:
//                          as 28 for the month's vouchers, dated the month's
//                          last day, or the fiscal year's when earlier
// 32 GetCblMayorCbtes      account, year, from, to, out packet:
//                          LedgerQueries::LedgerVouchers
// 33 GetDefaultCblPlanID   the default chart plan; 0 for none
// 34 SetCbtesGenAsi        CbteIDs (array), Habilitar, out result: switches
//                          entry generation of each voucher on or off;
//                          result and answer [vouchers changed, log text
//                          naming each voucher that does not exist]
// 35 IsCblSubPeriodoCerrado year, day: the day lies in a closed sub-period
// 36 GetCbteCblAsiDscr     CbteID: "Factura 3-217/A Pérez, Juan"
class RdmMDB : public ServerModule
{
public:
    RdmMDB();
};

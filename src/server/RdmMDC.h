#pragma once

#include "server/ServerModule.h"

// Child module rdmMDC: vouchers, receipts and cash vouchers with their
// companions, their books and numbering, and the pricing of their lines.
//
// Its calls (the session id first in each):
//
//   12 GetCliPlanImporte     plan, date: the amount of a member plan (the plans' calls)
//   17 IsFeriado             date: 1 for a holiday, else 0
//   24 GetCondVtaFPagoID     sale condition: its payment form, -1 for none
//   27 IsLineaCreditoUsada   credit line: Boolean, vouchers already use it (CreditLineCalls)
//   29 GetPrcConfigIDs       process, list kind: the ids it allows, Null when it restricts nothing
//   39 GetCbteInfo           CBTE_ID: [CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_ID,
//                            definition, class, "point of sale-number-letter"]
//   40 CalcCbteDet, 41 CalcCbtePie, 42 CalcCbteDetDtoRgo: the pricing of lines and footer
//   47 GetPcImprFiscalID     computer name: its fiscal printer, -1 not registered, -2 none
//   50 GetTalImprFiscalID    TAL_ID: the book's fiscal printer, -1 for none
//   77 GetAfipCbteTipoID     type, letter: the tax agency's voucher type, -1 for none
//   79 SavePrcLog            process, kind, id, user, title, text, flag, data, flag: writes a
//                            process-log row as the session's user
//   80 GetAfipCbteTipoLetra  tax agency's type: its letter
//   81 GetCbteDefID          CBTE_ID: its definition, -1 for none
//   82 SetCbteEstado         CBTE_ID, state, user: Boolean, changed (the session's user acts)
//   83 GetTalonarioProxNro   TAL_ID, RESET_NRO_BY, date: the next number, a preview that takes none
//   87 GetTasaInt            rate table, date: its percentage in force, 0 when no period covers it
//   98 GetLineaTasaIntDetID  credit line, date: TASAS_INT_DET_ID of its rate in force, -1 for none
// 3000 ApplyUpdatesMulti     the multi-dataset apply; a voucher's save is one transaction
//
// The calls whose tables come with other subsystems refuse to run
// (PendingVoucherCalls): 1 GetChequeraIDByNroChq, 5 GetCliCuotaCbteID,
// 7 ExistsChqNro, 8 ConfirmCbteCaja (the account permission of the session's
// user at its computer, checked here once accounts are on this server),
// 9 GenCbteCtrlFec, 11 GetCuotaSaldo, 13 GetCtaTipoSaldo,
// 69 CountCbteLiqAlqPeriodo, 71 GetUsrPcDepIDs, 75 ReleaseChq,
// 84 CountCbteLiqSrvPeriodo, 90 FindLegalizacionFact, 93 NotifyCbteLegCFNA,
// 94 GetCbteImputados, 95 GetCbteImputFecMin, 97 ExistsLegalizacion,
// 100 FindCbteByText, 101 GetCbteAsocData, 102 GetCbteIDByNro, 104 AcceptCbteFCE,
// 109 IsTasasActualizadas, 111 ScheduleDebitoAut, 113 SaveDebitoAutResult,
// 114 GetDebitoAutFecha, 115 CancelDebitoAut, 116 GetLiqDebitos.
class RdmMDC : public ServerModule
{
public:
    RdmMDC();
};

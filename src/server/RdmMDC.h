#pragma once

#include "server/ServerModule.h"

// Child module rdmMDC: vouchers, receipts and cash vouchers with their
// companions, their books and numbering, and the pricing of their lines.
//
// Its calls (the session id first in each). Where a call takes a user id and
// a computer name, the user must be the session's (another is refused) and
// the computer is the one the session logged in from.
//
//    5 GetCliCuotaCbteID, 11 GetCuotaSaldo, 125 GetCliCuotasCbteIDs: membership fees (MembershipFeeCalls)
//    4 GetUsrPcTalonario     user, computer, definition, letter: the PC_USR_TAL_ID of the books
//                            assigned to the user at the computer for the definition and letter
//                            (any letter when empty), ordered by PC_USR_TAL_ID; Null for none
//    9 GenCbteCtrlFec        first date, last date, packet of voucher types: records the
//                            date-control period of each type marked SELEC "S" (DateControlPeriods)
//   14 CalcCtaEstimulo, 58 FindCtaCbteEnFecha: savings interest (SavingsInterest)
//   12 GetCliPlanImporte     plan, date: the amount of a member plan (the plans' calls)
//   17 IsFeriado             date: 1 for a holiday, else 0
//   21 ExistsCbteNro         definition, point of sale, number, letter: the voucher holding it, -1
//   22 GetCbteLetra          type, issuer VAT class, receiver VAT class: the type's only letter, else
//                            the letter between the classes (IVA_CLASIF_DEF), "" with a class 0
//   23 GetPrcCbteDefID       process: the definition it issues, -1 for none
//   24 GetCondVtaFPagoID     sale condition: its payment form, -1 for none
//   25 GetMonedaDscr         currency: its name, "" for an unknown one
//   27 IsLineaCreditoUsada   credit line: Boolean, vouchers already use it (CreditLineCalls)
//   29 GetPrcConfigIDs       process, list kind: the ids it allows, Null when it restricts nothing
//   39 GetCbteInfo           CBTE_ID: [CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_ID,
//                            definition, class, "point of sale-number-letter"]
//   40 CalcCbteDet, 41 CalcCbtePie, 42 CalcCbteDetDtoRgo: the pricing of lines and footer
//   43 IsIvaDiscriminado     issuer VAT class, receiver VAT class: Boolean, VAT itemised
//   47 GetPcImprFiscalID     computer name: its fiscal printer, -1 not registered, -2 none
//   50 GetTalImprFiscalID    TAL_ID: the book's fiscal printer, -1 for none
//   52 GetUsrPcTalID         user, computer, TAL_ID: the user's assignment of the book there, -1
//   55 GetCbteDefPrcID       definition: its process, -1 for none
//   57 CheckProvCbteNro      definition, provider, point of sale, number, letter, own CBTE_ID:
//                            [code, CBTE_ID, number, date, amount] of the provider's stored voucher
//                            of the definition with that number, the caller's own and annulled ones
//                            aside: 1 same point of sale and letter, 2 same point of sale, 3 same
//                            letter, 0 none; read from an index (ProviderVoucherCalls)
//   76 GetProvUltCAI         provider, definition: [CAI, due date] of its latest printed voucher of
//                            the definition, Null for none
//   65 RequestCbteCAE, 66 TestWebServConnect, 67 GetWebServUltCbte,
//      68 QueryWebServCbte: the simulated tax authority (SimulatedTaxAuthority)
//   77 GetAfipCbteTipoID     type, letter: the tax agency's voucher type, -1 for none
//   79 SavePrcLog            process, kind, id, user, title, text, flag, data, flag: writes a
//                            process-log row as the session's user
//   80 GetAfipCbteTipoLetra  tax agency's type: its letter
//   81 GetCbteDefID          CBTE_ID: its definition, -1 for none
//   82 SetCbteEstado         CBTE_ID, state, user: Boolean, changed (the session's user acts)
//   83 GetTalonarioProxNro   TAL_ID, RESET_NRO_BY, date: the next number, a preview that takes none
//   87 GetTasaInt            rate table, date: its percentage in force, 0 when no period covers it
//   98 GetLineaTasaIntDetID  credit line, date: TASAS_INT_DET_ID of its rate in force, -1 for none
//   71 GetUsrPcDepIDs        user, computer, kind: the deposits assigned that serve the kind, Null for none
//  117 AddPrcLogItem         process, kind, id, user, description, message, flag: one process-log row
//  122 GetStkMinAlert        voucher, user: packet of its articles at or below their deposit's minimum
//  124 CalcCbteDetArtCli     client, article, deposit, decimals, method, factor: a new article of a
//                            client's line in one request (ClientLineArticleCall)
//   13 GetCtaTipoSaldo       date, account type: the balance of the type's accounts (AccountTypeBalanceCall)
// 3000 ApplyUpdatesMulti     the multi-dataset apply; a voucher's save is one transaction
class RdmMDC : public ServerModule
{
public:
    RdmMDC();
};

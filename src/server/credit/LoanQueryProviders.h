#pragma once

#include "server/ProviderDecl.h"

#include <memory>

class ServerModule;

// The loans query of rdmMDQ. A loan is a voucher of the economic-aid
// processes (LoanProcessList); its instalments are the vouchers related to it
// by class 2, and its balance is theirs.
//
// "prCbteAEC": the loans with their line, agreements, client and balance;
// the window's conditions name VW_CBTES.FEC_EMISION, CBTE_EST_ID,
// VW_CBTES.SALDO, VW_CBTES.CBTECLASIF_ID, VW_CBTES.LN_CRED_ID and
// VW_CBTES.CONV_CLI_ID / CONV_PROV_ID.
std::shared_ptr<const ProviderDecl> LoansQueryProvider();
// "prCuotasAECSaldos": the live instalments issued by FEC_CONS that fall due
// by HASTA, from DESDE on or already due at FEC_CONS, with what was imputed
// to each up to FEC_CONS (IMPUTFECHA) and its balance then (Saldo_Fecha).
// The caller data false keeps only those that owed at the date.
std::shared_ptr<const ProviderDecl> LoanInstalmentBalancesProvider();
// rdmMDQ 4 GetAecEstados (session, FecCons, Desde, Hasta): the packet of the
// loans owing at FecCons whose oldest unpaid instalment falls due by Hasta,
// with their days in arrears (past that instalment's due date) and their
// balance in the column of the state its days give (AEC_EST_0, _A .. _D by
// the system parameters "AEC_DiasEstadoA" .. "AEC_DiasEstadoD").
void AddLoanStateCall(ServerModule& module);

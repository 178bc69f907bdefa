/*
 * Fills a client-side list of the accounts of one type with their balances at a date. Opening
 * loads the accounts sorted by COD_CLI, then visits each row and writes its balance into SALDO;
 * closing also drops the sort order and conditions.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uCtasService.h"

#include <QScopeGuard>

// The balances of the accounts of a type, asked of the accounts service one
// by one and written into the client copy only.
void TMDR::OpenSaldosByCtaTipo(int CtaTipoID, TDateTime Fecha)
{
    TFBClientDataSet& accounts = *DataSetByName(u"tbSaldosbyCtasTipo"_qs);
    accounts.Close();
    accounts.ClearConditions();
    accounts.ClearOrderBy();
    accounts.Params().ParamByName(u"CTA_TIPO_ID"_qs).SetAsInteger(CtaTipoID);
    accounts.AddOrderBy(u"COD_CLI"_qs, false);
    accounts.Open();
    TField& balance = *accounts.FieldByName(u"SALDO"_qs);
    const bool readOnly = accounts.ReadOnly();
    const bool fieldReadOnly = balance.ReadOnly();
    // Puts both read-only flags back on every way out, also when a balance call or a post throws.
    const auto restore = qScopeGuard([&] {
        accounts.SetReadOnly(readOnly);
        balance.SetReadOnly(fieldReadOnly);
    });
    accounts.SetReadOnly(false);
    balance.SetReadOnly(false);
    try {
        for (accounts.First(); !accounts.Eof(); accounts.Next()) {
            const int account = accounts.FieldByName(u"CTA_ID"_qs)->AsInteger();
            const Currency saldo = CtasService().GetSaldoCta(account, Fecha);
            accounts.Edit();
            balance.SetValue(saldo);
            accounts.Post();
        }
        // Folds the edits into the loaded rows, so the balances don't remain as pending changes.
        accounts.MergeChangeLog();
    } catch (...) {
        // A half-filled list would mix fresh and stale balances, so none is left open.
        accounts.Close();
        throw;
    }
    accounts.First();
}

void TMDR::CloseSaldosByCtaTipo()
{
    TFBClientDataSet& accounts = *DataSetByName(u"tbSaldosbyCtasTipo"_qs);
    accounts.ClearConditions();
    accounts.ClearOrderBy();
    accounts.Close();
}

#include "qntrcli/treasury/CtaMovimientos.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uCtasService.h"

#include <QScopeGuard>

Currency QueryCtaMovimientos(TFBClientDataSet& Rows, int CtaID, const QString& DateField, TDateTime From, TDateTime To,
                             Currency& Opening)
{
    Rows.Close();
    Rows.Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CtaID);
    Rows.ClearConditions();
    Rows.ClearOrderBy();
    Rows.AddCondition(DateField, Variant::arrayOf({From, To}), coBetween, true);
    // The running balance adds the movements in the order they happened.
    Rows.AddOrderBy(QStringLiteral("CTASMOV.FEC_MOV"), false);
    // The balance before the first day listed: with no "Desde" the list
    // starts in 1990, so the balance is the one at 1989-12-31.
    Opening = CtasService().GetSaldoCta(CtaID, From.addDays(-1));
    // From it the server sends each row's balance, so the pass below finds
    // them right instead of editing every row.
    TParam* opening = Rows.Params().FindParam(QStringLiteral("SALDO_INI"));
    if (!opening)
        opening = &Rows.Params().CreateParam(ftBCD, QStringLiteral("SALDO_INI"), TParamType::Input);
    opening->SetAsCurrency(Opening);
    Rows.Open();
    Rows.FieldByName(QStringLiteral("SALDO"))->SetReadOnly(false);
    // One pass over the rows with the grid told once at the end, not per row.
    Rows.DisableControls();
    const auto enable = qScopeGuard([&Rows] { Rows.EnableControls(); });
    // Annulled movements show a balance of 0 and leave the running one as it was.
    const Currency closing =
        CalcRunningBalance(&Rows, QStringLiteral("Ingresos"), QStringLiteral("Egresos"), Opening, QStringLiteral("SALDO"));
    Rows.MergeChangeLog();
    return closing;
}

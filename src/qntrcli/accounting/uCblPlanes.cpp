/*
 * Lists the charts of accounts through the shared catalog browser and guards the default chart
 * against deletion. The run callback opens the chart dialog for the requested mode, and
 * checkDelete throws when a row must stay. Both work with the browser: one returns the dialog's
 * result, the other lets the deletion go on by returning normally.
 */
#include "qntrcli/accounting/uCblPlanes.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uCblPlan.h"
#include "qntrcli/datamodules/uMDB.h"

namespace CblPlanesUnit {

int run(int Mode, int Key)
{
    // The dialog opens the chart itself; the shared dataset is closed around it.
    TFBClientDataSet& chart = *AccountingModules::MDB().tbCblPlan;
    chart.Close();
    // A local object whose destructor closes the dataset, so this happens after the dialog returns
    // and also when it throws.
    struct Closing
    {
        TFBClientDataSet& chart;
        ~Closing() { chart.Close(); }
    } closing{chart};
    if (Mode == dmInsert)
        return TdlgCblPlan::NewPlan();
    if (Mode == dmEdit)
        return TdlgCblPlan::EditPlan(Key);
    return Execute<TdlgCblPlan>({int(dmView), 0, Key});
}

// Decides from the list's current row alone, without opening the chart. Only the exact value "S"
// blocks the deletion; a null or other value passes.
void checkDelete(TFBClientDataSet& List)
{
    if (List.FieldByName(QStringLiteral("DEFECTO"))->AsString() == u"S")
        throw ECliError(
            QStringLiteral("El Plan de Cuenta [%1] está marcado como Predeterminado. Por lo tanto, no puede eliminarse.")
                .arg(List.FieldByName(QStringLiteral("CBL_PLAN"))->AsString()));
}

} // namespace CblPlanesUnit

TwndCblPlanes::TwndCblPlanes(QWidget* owner)
    : TwndCblCatalog(owner, {QStringLiteral("Planes"),
                             QStringLiteral("rdmMDB"),
                             QStringLiteral("prCblPlanes"),
                             QStringLiteral("CBL_PLAN_ID"),
                             {{"CBL_PLAN", "Descripción"}, {"CBL_CODCTA_EDIT", "Cód. Editable"},
                              {"DEFECTO", "Predeterminado"}},
                             [] { return AccountingModules::MDB().tbCblPlan; },
                             CblPlanesUnit::run,
                             CblPlanesUnit::checkDelete,
                             true})
{
}

#include "moc_uCblPlanes.cpp"

/*
 * Edits one fee range of a category: start date, end date and amount. PostData checks the values
 * and then the overlap with the other ranges before it hands over to the base dialog. The row
 * stays in the category's detail list, since this dialog does not apply changes itself.
 */
#include "qntrcli/services/uPlanDet.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPlanDet::TdlgPlanDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPlanDet(BoundControls::SourceOf(*this, QStringLiteral("dsPlanDet"), PersonsModules::MDG().tbPlanDet))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsPlanDet, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsPlanDet, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsPlanDet, "IMPORTE");
    layout->addRow(QStringLiteral("Importe :"), edImporte);
}

// With SetApplyChanges(false) the range waits in tbPlanDet until the category dialog applies it,
// so cancelling the category can still drop it.
void TdlgPlanDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle"));
    SetDataSet(PersonsModules::MDG().tbPlanDet);
    SetApplyChanges(false);
}

// Stops at the first rule broken, before anything is posted. The null tests on both dates must
// come before the comparisons that read them.
void TdlgPlanDet::PostData()
{
    TClientDataSet& range = *DataSet();
    const TField* amount = range.FieldByName(QStringLiteral("IMPORTE"));
    const TField* start = range.FieldByName(QStringLiteral("FEC_INI"));
    const TField* end = range.FieldByName(QStringLiteral("FEC_FIN"));
    // Currency() is zero, so an amount of 0 passes, while -1 or an empty amount is refused.
    if (amount->IsNull() || amount->AsCurrency() < Currency())
        RaiseCliError(QStringLiteral("El importe debe ser mayor o igual que 0"));
    if (start->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de inicio."));
    if (end->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de fin."));
    // Equal dates pass, which allows a range of a single day.
    if (end->AsDateTime() < start->AsDateTime())
        RaiseCliError(QStringLiteral("La Fecha Inicio no puede ser mayor que la Fecha Fin."));
    // The row's own ID goes along so that a range being edited is not reported as overlapping
    // itself.
    const Variant self = range.FieldByName(QStringLiteral("PLAN_DET_ID"))->Value();
    if (!IsPeriodFree(DataSet(), QStringLiteral("FEC_INI"), QStringLiteral("FEC_FIN"), QStringLiteral("PLAN_DET_ID"),
                      start->AsDateTime(), end->AsDateTime(), self))
        RaiseCliError(QStringLiteral("El rango de fechas se superpone con otro."));
    TDataBaseDialog::PostData();
}

#include "moc_uPlanDet.cpp"

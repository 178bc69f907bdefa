/*
 * Edits a single period row of the nested dataset that the data module shares between dialogs. The
 * constructor binds the three editors to that dataset, FormCreate names the same dataset as the
 * one the base dialog works on, and PostData checks the dates before it lets the base class post
 * the row.
 */
#include "qntrcli/credit/uTasaIntDet.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

// The data source wraps the data module's tbTasaIntDet, so the editors write straight into the row
// the caller left current; no copy of the period is kept here.
TdlgTasaIntDet::TdlgTasaIntDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsTasaIntDet(BoundControls::SourceOf(*this, QStringLiteral("dsTasaIntDet"), PersonsModules::MDG().tbTasaIntDet))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edFecIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecIni"), ClientArea(), dsTasaIntDet, "FEC_INI");
    layout->addRow(QStringLiteral("Fec. Inicio :"), edFecIni);
    edFecFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecFin"), ClientArea(), dsTasaIntDet, "FEC_FIN");
    layout->addRow(QStringLiteral("Fec. Fin :"), edFecFin);
    edPorcTasa = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcTasa"), ClientArea(), dsTasaIntDet, "PORC_TASA");
    auto* rate = new QHBoxLayout;
    rate->addWidget(edPorcTasa);
    rate->addWidget(new QLabel(QStringLiteral("(TNA)"), ClientArea()));
    layout->addRow(QStringLiteral("Porc. Tasa :"), rate);
}

void TdlgTasaIntDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de Tasa"));
    SetDataSet(PersonsModules::MDG().tbTasaIntDet);
    // The period is a nested row of its table, so posting it here must not send it out by itself.
    SetApplyChanges(false);
}

// The order of the checks matters: the second and third read the start date, which the first has
// proved to be present.
void TdlgTasaIntDet::PostData()
{
    TClientDataSet& period = *DataSet();
    const TField* start = period.FieldByName(QStringLiteral("FEC_INI"));
    const TField* end = period.FieldByName(QStringLiteral("FEC_FIN"));
    if (start->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar la fecha de inicio."));
    // Equal dates pass, so a period of one day is allowed.
    if (!end->IsNull() && end->AsDateTime() < start->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de inicio no puede ser mayor que la fecha fin."));
    // An open end travels as a default TDateTime. The row's own TASAS_INT_DET_ID goes along so
    // that the period being edited can be told apart from its neighbours.
    if (!IsPeriodFree(DataSet(), QStringLiteral("FEC_INI"), QStringLiteral("FEC_FIN"), QStringLiteral("TASAS_INT_DET_ID"),
                      start->AsDateTime(), end->IsNull() ? TDateTime() : end->AsDateTime(),
                      period.FieldByName(QStringLiteral("TASAS_INT_DET_ID"))->Value()))
        RaiseCliError(QStringLiteral("El rango de fechas se superpone con otro."));
    TDataBaseDialog::PostData();
}

#include "moc_uTasaIntDet.cpp"

/*
 * Edits one cascade step, its order number and its percentage, through controls bound to
 * tbArtProvDtoRgo. PostData checks the percentage before the base class posts the row, and
 * FormCreate turns applying off so the step stays in the dataset.
 */
#include "qntrcli/stock/uArtProvPrecioDtoRgo.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgArtProvPrecioDtoRgo::TdlgArtProvPrecioDtoRgo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDtoRgo(BoundControls::SourceOf(*this, QStringLiteral("dsDtoRgo"), ArticleModules::MDA().tbArtProvDtoRgo))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edOrden = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edOrden"), ClientArea(), dsDtoRgo, "NRO_ORDEN");
    form->addRow(QStringLiteral("Nro. Orden :"), edOrden);
    edPorcentaje = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcentaje"), ClientArea(), dsDtoRgo, "PORC_DTORGO");
    form->addRow(QStringLiteral("Dto./Rgo. :"), edPorcentaje);
}

void TdlgArtProvPrecioDtoRgo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Dtos./Rgos."));
    SetDataSet(ArticleModules::MDA().tbArtProvDtoRgo);
    SetApplyChanges(false);
}

void TdlgArtProvPrecioDtoRgo::PostData()
{
    const TField* percent = DataSet()->FieldByName(QStringLiteral("PORC_DTORGO"));
    // Null is tested on its own, ahead of the range, so a missing percentage gets its own message
    // instead of being read as a number.
    if (percent->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar el porcentaje."));
    // The limit itself is accepted: -100 passes, -100.01 is refused. Zero and surcharges of any
    // size pass too.
    if (percent->AsCurrency() < Currency::fromInt(-100))
        RaiseCliError(QStringLiteral("El porcentaje no puede ser menor a -100."));
    TDataBaseDialog::PostData();
}

#include "moc_uArtProvPrecioDtoRgo.cpp"

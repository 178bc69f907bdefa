/*
 * Builds a read-only dialog over the voucher datasets that MDC holds in memory. The constructor
 * makes one data source for each of the four datasets (vouchers, lines, line taxes, footer) and
 * one grid for each source. Lines, taxes and footer are nested, so choosing a voucher in the top
 * grid changes what the lower grids show, and choosing a line changes its taxes. Nothing is loaded
 * or computed here: the voucher set has to be generated before the dialog opens.
 */
#include "qntrcli/credit/uCbteAuxView.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/grid/GridTableView.h"

#include <QColor>
#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace CbteAuxViewUnit {

// The instalments travel as relation class 2; the rest are the concepts'
// own vouchers.
constexpr int InstalmentSetRelation = 2;

// Adding content to the box's layout makes the box its parent, so content is destroyed with the
// box, and the box with parent.
QGroupBox* group(QWidget* parent, const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

// A field that got no column yields a negative index and is passed over, so a caption never fails
// for a column the grid lacks.
void caption(GridTableView& grid, const char* field, const QString& text)
{
    const int column = grid.ColumnByFieldName(QString::fromLatin1(field));
    if (column >= 0)
        grid.DataController()->Column(column).caption = text;
}

} // namespace CbteAuxViewUnit

// The sources are const members and must be set in the initialiser list; the grids follow in the
// body, where each is bound to its source before its columns are added.
TdlgCbteAuxView::TdlgCbteAuxView(QWidget* owner)
    : TBaseDialog(owner)
    , dsCbteAux(BoundControls::SourceOf(*this, QStringLiteral("dsCbteAux"), MDC().tbCbteAux))
    , dsCbteAuxDet(BoundControls::SourceOf(*this, QStringLiteral("dsCbteAuxDet"), MDC().tbCbteAuxDet))
    , dsCbteAuxDetImpto(BoundControls::SourceOf(*this, QStringLiteral("dsCbteAuxDetImpto"), MDC().tbCbteAuxDetImpto))
    , dsCbteAuxPie(BoundControls::SourceOf(*this, QStringLiteral("dsCbteAuxPie"), MDC().tbCbteAuxPie))
{
    using namespace CbteAuxViewUnit;
    auto* layout = new QVBoxLayout(ClientArea());
    grdCbteAux = CreateComponent<GridTableView>(QStringLiteral("grdCbteAux"), ClientArea());
    grdCbteAux->SetDataSource(dsCbteAux);
    grdCbteAux->AddFieldColumns({"CBTE_NRO", "FEC_EMISION", "FEC_VENC", "PORC_INTERES", "IMPORTE", "PUNIT_TASA_PORC",
                                 "NRO_CBTE", "CBTE_ID", "CBTEDEF_ID", "CBTE_EST_ID", "CBTEREL_CLASIF_ID",
                                 "CANCELA_EN_EMISION"});
    caption(*grdCbteAux, "CBTE_NRO", QStringLiteral("Cuota N°"));
    caption(*grdCbteAux, "PORC_INTERES", QStringLiteral("Porc. Tasa"));
    caption(*grdCbteAux, "PUNIT_TASA_PORC", QStringLiteral("Tasa Punit."));
    caption(*grdCbteAux, "NRO_CBTE", QStringLiteral("Nro. Solic."));
    // The relation is read from the row handed in, which need not be the one selected. Relation 2
    // keeps the grid's own background, and so does a row without the field.
    grdCbteAux->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        const TField* relation = Row.FindField(QStringLiteral("CBTEREL_CLASIF_ID"));
        if (relation && relation->AsInteger() != InstalmentSetRelation)
            Style.background = QColor(0xFF, 0xF8, 0xDC);
    });
    layout->addWidget(group(ClientArea(), QStringLiteral(" Cuotas"), grdCbteAux), 2);

    // The taxes shown belong to the line current on the first tab, so the two grids share one
    // group.
    pcDetalle = new QTabWidget(ClientArea());
    grdCbteAuxDet = CreateComponent<GridTableView>(QStringLiteral("grdCbteAuxDet"), pcDetalle);
    grdCbteAuxDet->SetDataSource(dsCbteAuxDet);
    grdCbteAuxDet->AddFieldColumns({"ART_ID", "COD_ART", "DESCRIPCION", "CANT", "PR_NETO", "PR_FINAL", "IMPORTE"});
    caption(*grdCbteAuxDet, "PR_NETO", QStringLiteral("Precio Neto"));
    caption(*grdCbteAuxDet, "PR_FINAL", QStringLiteral("Precio Final"));
    pcDetalle->addTab(grdCbteAuxDet, QStringLiteral("Conceptos"));
    grdCbteAuxDetImpto = CreateComponent<GridTableView>(QStringLiteral("grdCbteAuxDetImpto"), pcDetalle);
    grdCbteAuxDetImpto->SetDataSource(dsCbteAuxDetImpto);
    grdCbteAuxDetImpto->AddFieldColumns({"IMPTO_ID", "IMPUESTO", "ALICUOTA", "BASE_IMPONIBLE", "MONTO_IMPTO"});
    pcDetalle->addTab(grdCbteAuxDetImpto, QStringLiteral("Impuestos"));
    layout->addWidget(group(ClientArea(), QStringLiteral(" Detalle de cuota activa en grilla superior"), pcDetalle), 2);

    grdCbteAuxPie = CreateComponent<GridTableView>(QStringLiteral("grdCbteAuxPie"), ClientArea());
    grdCbteAuxPie->SetDataSource(dsCbteAuxPie);
    grdCbteAuxPie->AddFieldColumns({"NRO_ORDEN", "TEXTO", "PORC", "BASE_IMPONIBLE", "MONTO_IMPTO", "IMPORTE"});
    layout->addWidget(group(ClientArea(), QStringLiteral(" Pie de cuota activa en grilla superior"), grdCbteAuxPie), 1);
}

// The base class sets the form up first; the caption and the view-only state are then laid over
// it.
void TdlgCbteAuxView::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Simulación de generación de comprobantes"));
    SetViewOnly(true);
}

#include "moc_uCbteAuxView.cpp"

/*
 * Shows the serial numbers handed over as a packet in a view-only dialog, grouped by article
 * description. SetParams just keeps the packet; BeforeShow loads it into the client dataset behind
 * the grid, and AfterShow closes that dataset again. A double click first makes the clicked row
 * the current record, because the serial to look up is read from the dataset and not from the
 * grid.
 */
#include "qntrcli/stock/uArtSerialesExist.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/stock/uStkMovSerial.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ArtSerialesExistUnit {

GridColumn column(const char* name, const QString& caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    return made;
}

} // namespace ArtSerialesExistUnit

TdlgArtSerialesExist::TdlgArtSerialesExist(QWidget* owner)
    : TBaseDialog(owner)
    , tbArtSerialExist(CreateComponent<TClientDataSet>(QStringLiteral("tbArtSerialExist")))
    , dsArtSerialExist(CreateComponent<TDataSource>(QStringLiteral("dsArtSerialExist"), this))
{
    using ArtSerialesExistUnit::column;
    auto* layout = new QVBoxLayout(ClientArea());
    lbMensaje = new QLabel(ClientArea());
    lbMensaje->setObjectName(QStringLiteral("lbMensaje"));
    layout->addWidget(lbMensaje);
    dsArtSerialExist->SetDataSet(tbArtSerialExist);
    tvArtSerialExist = CreateComponent<GridTableView>(QStringLiteral("tvArtSerialExist"), ClientArea());
    tvArtSerialExist->SetDataSource(dsArtSerialExist);
    tvArtSerialExist->SetColumns({column("DESCRIPCION", QStringLiteral("Descripción")),
                                  column("COD_ART", QStringLiteral("Código")),
                                  column("NRO_SERIE", QStringLiteral("Nro. de Serie")),
                                  column("ART_ID", QStringLiteral("ArtID"))});
    // The stretch of 1 gives the grid all the spare height, while the message keeps only what it
    // needs.
    layout->addWidget(tvArtSerialExist, 1);
    // Only the row of the index is passed on, so a double click acts alike in every column.
    connect(tvArtSerialExist, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { tvArtSerialExistDblClick(index.row()); });
}

TdlgArtSerialesExist::~TdlgArtSerialesExist() = default;

void TdlgArtSerialesExist::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Control de existencias"));
    SetViewOnly(true);
}

void TdlgArtSerialesExist::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    m_packet = GetParam(Params, 0, Variant());
}

void TdlgArtSerialesExist::BeforeShow()
{
    TBaseDialog::BeforeShow();
    lbMensaje->setText(QStringLiteral(" Se ha encontrado la siguiente numeración ya existente:"));
    tbArtSerialExist->SetData(m_packet);
    tvArtSerialExist->SetGroupFields({QStringLiteral("DESCRIPCION")});
    // Expansion comes after the grouping, since there are no groups to open before it.
    tvArtSerialExist->ExpandAll(true);
}

void TdlgArtSerialesExist::AfterShow()
{
    // The packet itself stays in m_packet; only the rows loaded from it are let go.
    tbArtSerialExist->Close();
    TBaseDialog::AfterShow();
}

void TdlgArtSerialesExist::tvArtSerialExistDblClick(int Row)
{
    DataSetTableModel& rows = *tvArtSerialExist->DataController();
    const int position = rows.PositionOfRow(Row);
    // A negative position means that no record stands behind the row, as with a group heading.
    if (position < 0)
        return;
    // Without this step the fields below would come from whichever serial was current before the
    // click.
    rows.SetCurrentRow(Row);
    TClientDataSet& serial = *tbArtSerialExist;
    TdlgStkMovSerial::ViewMovs(serial.FieldByName(QStringLiteral("ART_ID"))->AsInteger(),
                               serial.FieldByName(QStringLiteral("NRO_SERIE"))->AsString());
}

#include "moc_uArtSerialesExist.cpp"

/*
 * Shows the rows behind one alert in a view-only grid under the alert's description. ShowAlertaDet
 * packs the id and description, SetParams unpacks them, and BeforeShow fetches the rows into the
 * dialog's own dataset, which FormDestroy empties and closes.
 */
#include "qntrcli/files/uAlertaDet.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

// dsDetalle is built on tbDetalle, so the class must declare tbDetalle first: members are
// initialized in declaration order.
TdlgAlertaDet::TdlgAlertaDet(QWidget* owner)
    : TBaseDialog(owner)
    , tbDetalle(CreateComponent<TClientDataSet>(QStringLiteral("tbDetalle")))
    , dsDetalle(BoundControls::SourceOf(*this, QStringLiteral("dsDetalle"), tbDetalle))
{
    auto* main = new QVBoxLayout(ClientArea());
    lbDescripcion = new QLabel(ClientArea());
    lbDescripcion->setObjectName(QStringLiteral("lbDescripcion"));
    main->addWidget(lbDescripcion);
    tvDetalle = CreateComponent<GridTableView>(QStringLiteral("tvDetalle"), ClientArea());
    tvDetalle->SetDataSource(dsDetalle);
    main->addWidget(tvDetalle, 1);
    resize(720, 480);
}

void TdlgAlertaDet::ShowAlertaDet(int AlertaID, const QString& Descripcion)
{
    // SetParams reads these by position: id first, then description.
    Execute<TdlgAlertaDet>({AlertaID, Descripcion});
}

void TdlgAlertaDet::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle de alerta"));
    SetViewOnly(true);
}

void TdlgAlertaDet::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // A missing or null id becomes -1, for which BeforeShow loads nothing.
    m_alertaID = Params.count() > 0 && !Params[0].isEmptyOrNull() ? Params[0].toInt() : -1;
    m_descripcion = Params.count() > 1 && !Params[1].isEmptyOrNull() ? Params[1].toString() : QString();
}

void TdlgAlertaDet::BeforeShow()
{
    TBaseDialog::BeforeShow();
    lbDescripcion->setText(m_descripcion);
    if (m_alertaID <= 0)
        return;
    tbDetalle->SetData(RequireModule<TMDG>().GetAlertaDet(m_alertaID));
    // The old columns go first and new ones are made only once the data is in place.
    tvDetalle->SetColumns({});
    tvDetalle->CreateAllItems();
}

void TdlgAlertaDet::AfterShow()
{
    TBaseDialog::AfterShow();
    tvDetalle->setFocus();
}

void TdlgAlertaDet::FormDestroy()
{
    // Without a valid id the dataset was never filled, so it is emptied only when active.
    if (tbDetalle->Active())
        tbDetalle->EmptyDataSet();
    tbDetalle->Close();
    TBaseDialog::FormDestroy();
}

#include "moc_uAlertaDet.cpp"

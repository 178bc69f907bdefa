/*
 * Lists the rows of a ready-made packet in a grid, with a single action to accept. BeforeShow
 * loads Packet into tbStkData, which feeds the grid through dsStkData, and AfterShow closes the
 * dataset again. Packet must therefore be set before BeforeShow runs, directly or through
 * SetParams. Nothing is fetched or written back here.
 */
#include "qntrcli/sales/uStkMinAlert.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace StkMinAlertUnit {

GridColumn column(const char* name, const QString& caption, bool visible = true)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.visible = visible;
    return made;
}

} // namespace StkMinAlertUnit

// The dataset and its source are const pointers, so they have to be created in the initializer
// list and not in the body.
TdlgStkMinAlert::TdlgStkMinAlert(QWidget* owner)
    : TCustomWinForm(owner)
    , tbStkData(CreateComponent<TClientDataSet>(QStringLiteral("tbStkData")))
    , dsStkData(CreateComponent<TDataSource>(QStringLiteral("dsStkData"), this))
{
    using StkMinAlertUnit::column;
    dsStkData->SetDataSet(tbStkData);
    auto* layout = new QVBoxLayout(this);
    lbAviso = new QLabel(QStringLiteral("Los siguientes artículos recientemente facturados presentan stock por debajo "
                                        "del mínimo establecido:"),
                         this);
    lbAviso->setObjectName(QStringLiteral("lbAviso"));
    lbAviso->setWordWrap(true);
    layout->addWidget(lbAviso);

    tvStk = CreateComponent<GridTableView>(QStringLiteral("tvStk"), this);
    tvStk->SetDataSource(dsStkData);
    tvStk->SetMultiSelect(true);
    // The IDs, the maximum and the order point are defined but hidden; the two IDs carry no
    // caption.
    tvStk->SetColumns({column("DEP_DSCR", QStringLiteral("Depósito")), column("COD_ART", QStringLiteral("Cód.")),
                       column("DESCRIPCION", QStringLiteral("Descripción")),
                       column("CANT_STK", QStringLiteral("Stock Actual")),
                       column("CANT_MIN", QStringLiteral("Stock Mínimo")), column("ART_ID", QString(), false),
                       column("DEP_ID", QString(), false), column("CANT_MAX", QStringLiteral("Stock Máximo"), false),
                       column("CANT_PTO_PED", QStringLiteral("Pto. Pedido"), false)});
    WireGridMouse(*tvStk);
    // Only the grid has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(tvStk, 1);

    acAceptar = CreateAction(QStringLiteral("acAceptar"), QStringLiteral("Aceptar"));
    // Escape is bound to the accept action, so leaving by that key also ends with mrOk.
    acAceptar->SetShortCut(QKeySequence(Qt::Key_Escape));
    acAceptar->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });
    btnAceptar = CreateComponent<TButton>(QStringLiteral("btnAceptar"), this);
    btnAceptar->SetAction(acAceptar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAceptar);
    layout->addLayout(buttons);
}

TdlgStkMinAlert::~TdlgStkMinAlert() = default;

void TdlgStkMinAlert::FormCreate()
{
    TCustomWinForm::FormCreate();
    SetCaption(QStringLiteral("Aviso de stock mínimo"));
    setMinimumSize(200, 150);
    SetBorderIcons(TBorderIcon::biSystemMenu);
}

void TdlgStkMinAlert::SetParams(const Variant& Params)
{
    const Variant packet = GetParam(Params, 0, Variant());
    // A missing or empty parameter keeps the Packet the caller may have assigned directly.
    if (!packet.isEmptyOrNull())
        Packet = packet;
}

void TdlgStkMinAlert::BeforeShow()
{
    // Closed first so that a window shown again starts from the current packet and not from an
    // open dataset.
    tbStkData->Close();
    tbStkData->SetData(Packet);
}

void TdlgStkMinAlert::AfterShow()
{
    // Packet itself is kept, so a later BeforeShow can load it again.
    tbStkData->Close();
}

#include "moc_uStkMinAlert.cpp"

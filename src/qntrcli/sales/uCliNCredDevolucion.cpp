#include "qntrcli/sales/uCliNCredDevolucion.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uSelectCbte.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QToolBar>

namespace CliNCredDevolucionUnit {

constexpr int ClientesBzo = 1;
// The invoices whose goods come back are those of the invoice process.
constexpr int FacturaPrc = 39;
// Deposits goods come back to.
constexpr int ReturnDeposits = 1;
constexpr int CuentaCorriente = 2;
constexpr int EfectivoValTipo = 1;

TField* fieldOf(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

GridColumn footerColumn(const char* name, const QString& caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    return made;
}

} // namespace CliNCredDevolucionUnit

TdlgCliNCredDevolucion::TdlgCliNCredDevolucion(QWidget* owner)
    : TdlgCustomCbteCli(owner)
    , Returns(*this, ClientArea(), [this] { RecalcTotales(); })
    , tbCbteCancelDet(Returns.tbCbteCancelDet)
    , tvCbteDet(Returns.tvCbteDet)
{
    using namespace BoundControls;
    m_deposits = std::make_unique<TCbteDepositsBox>(*this, pnlCbteHeader);
    cbDepositos = m_deposits->Box();
    auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Depósito :"), cbDepositos), row, 2);
    grid->addWidget(cbDepositos, row, 3);
    createReturnsGrid();
    createFooter();
}

TdlgCliNCredDevolucion::~TdlgCliNCredDevolucion() = default;

void TdlgCliNCredDevolucion::createReturnsGrid()
{
    using namespace BoundControls;
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(1, Returns.pnlCbteDet, 3);
    acSearchFactura = ShortcutAction(*this, QStringLiteral("acSearchFactura"), QStringLiteral("Buscar"),
                                     QKeySequence(Qt::Key_Insert));
    acSearchFactura->SetHint(QStringLiteral("Seleccionar Comprobante"));
    acSearchFactura->SetOnExecute([this](TAction&) { acSearchFacturaExecute(); });
    acSearchFactura->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCliente->CliID() > 0); });
    Returns.barCbteDet->addAction(acSearchFactura);
}

void TdlgCliNCredDevolucion::createFooter()
{
    using namespace BoundControls;
    using CliNCredDevolucionUnit::footerColumn;
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({footerColumn("TEXTO", QStringLiteral("Texto")), footerColumn("IMPORTE", QStringLiteral("Importe"))});
    tvCbtePie->SetColumnAutoWidth(true);
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    m_valueActions = std::make_unique<TCbteValoresActions>(
        *this, barValores, [this] { return frmValores; }, [this] { return GetTotalDev(); },
        [this] { return FEfvoEnabled && !Returns.IsEmpty(); });
    acInsertVal = m_valueActions->acInsertVal;
    acInsertEfvo = m_valueActions->acInsEfvo;
    acInsertEfvo->setObjectName(QStringLiteral("acInsertEfvo"));

    auto* note = CreateComponent<QLabel>(QStringLiteral("lbNota"), ClientArea());
    note->setText(QStringLiteral("Recuerde que para aquellos artículos que manejan Nro. de Serie, después de \n"
                                 "realizar la devolución, deberá actualizar dicho Nro. en la consulta de Stock."));
    ClientArea()->layout()->addWidget(note);
}

void TdlgCliNCredDevolucion::FormCreate()
{
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* footer = new QWidget(ClientArea());
    footer->setObjectName(QStringLiteral("pnlCbtePie"));
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    area->removeWidget(pcCbteFooter());
    footerLayout->addWidget(pcCbteFooter(), 1);
    footerLayout->addWidget(tvCbtePie);
    area->insertWidget(2, footer, 1);

    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    auto* valores = new QVBoxLayout(totales);
    valores->addWidget(barValores);
    frmValores = CreateValoresFrame(totales, QStringLiteral("frmValores"));
    if (frmValores) {
        valores->addWidget(frmValores->Widget(), 1);
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(GetTotalDev()); };
        if (auto* grid = frmValores->Widget()->findChild<GridTableView*>(QStringLiteral("tvValores")))
            WireGridCellDoubleClick(*grid, [this] { m_valueActions->acValView->Execute(); });
    }
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    SetFullWorkArea(true);
    // Another client's goods: the invoice and its lines go.
    OnClienteChange = [this](TdlgCustomCbteCli&) {
        FCbteOrigID = 0;
        Returns.Clear();
        RecalcTotales();
    };
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { updateValoresReadOnly(); });
}

// ---- amounts --------------------------------------------------------------------------

Currency TdlgCliNCredDevolucion::GetTotalDev() { return Returns.Total(); }

int TdlgCliNCredDevolucion::GetDepID() const
{
    const Variant chosen = cbDepositos->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

void TdlgCliNCredDevolucion::RecalcTotales()
{
    if (TFBClientDataSet* cbte = DataSet())
        Returns.WriteTotal(*cbte, *MDC().tbCbtePie);
}

// ---- the invoice ----------------------------------------------------------------------

void TdlgCliNCredDevolucion::acSearchFacturaExecute()
{
    using namespace CliNCredDevolucionUnit;
    if (frmCliente->CliID() <= 0)
        return;
    const int invoiceDef = GetCbteService().GetPrcCbteDefId(FacturaPrc);
    Variant chosen;
    if (ExecuteWithResult<TdlgSelectCbte>({ClientesBzo, EntidadID, invoiceDef}, chosen) != mrOk || !chosen.isArray())
        return;
    FCbteOrigID = chosen[0].toInt();
    LoadFactura(FCbteOrigID);
    tvCbteDet->setFocus();
}

void TdlgCliNCredDevolucion::LoadFactura(int CbteID) { Returns.Load(CbteID); }

// ---- a new note ---------------------------------------------------------------------

void TdlgCliNCredDevolucion::BeforeShow()
{
    using namespace CliNCredDevolucionUnit;
    TMDC& mdc = MDC();
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteCli::BeforeShow();
    memNota()->clear();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    m_deposits->Open(ReturnDeposits);
    if (!DataSet()->FieldByName(QStringLiteral("FEC_VENC"))->IsNull())
        edFecVencimiento->setEnabled(false);
    FCbteOrigID = 0;
    Returns.Clear();
    if (frmValores) {
        frmValores->SetToolBar(barValores);
        frmValores->SetCtaDstID(GetCtaCajeroId());
        frmValores->OpenData(PrcID);
        frmValores->SetImporteCbte(GetTotalDev());
        frmValores->SetBzoID(CbteDef->BzoID);
        frmValores->SetID(EntidadID);
        FEfvoEnabled = frmValores->HasValTipo(EfectivoValTipo);
    }
    updateValoresReadOnly();
    RecalcTotales();
    RememberNewCbte();
}

void TdlgCliNCredDevolucion::cbCondVtaPropertiesEditValueChanged()
{
    TdlgCustomCbteCli::cbCondVtaPropertiesEditValueChanged();
    updateValoresReadOnly();
}

void TdlgCliNCredDevolucion::updateValoresReadOnly()
{
    if (frmValores)
        frmValores->SetReadOnly(!TieneValores());
}

// ---- OK and save ---------------------------------------------------------------------

void TdlgCliNCredDevolucion::PostData()
{
    using namespace CliNCredDevolucionUnit;
    GetTotalDev();
    if (FCbteOrigID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la factura de la que se devuelven los artículos."));
    // A note that returns nothing would credit nothing.
    if (GetTotalDev() <= Currency())
        RaiseCliError(QStringLiteral("Debe indicar la cantidad a devolver de al menos un artículo."));
    // Returned goods always enter stock; serial ones one by one, numbered later in stock.
    Returns.BuildLines(*MDC().tbCbteDet, *MDC().tbStockMov, GetCondVtaId() == CuentaCorriente, GetDepID(),
                       DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value(), 1);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    if (GetCondVtaId() == CuentaCorriente) {
        fieldOf(cbte, "SALDO")->SetAsCurrency(GetTotalDev());
        if (!TieneValores())
            ClearFPValores();
    } else {
        fieldOf(cbte, "SALDO")->SetAsCurrency(Currency());
    }
    RecalcTotales();
    TCbteReturnLines::Relate(*MDC().tbCbteCbte, FCbteOrigID);
    StoreNota();
    TdlgCustomCbteCli::PostData();
}

void TdlgCliNCredDevolucion::ApplyData(bool& Handled)
{
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgCliNCredDevolucion::AfterShow()
{
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbtePie->SetFilter(QString());
        mdc->tbCbtePie->SetFiltered(false);
        mdc->tbCbte->Close();
    }
    Returns.Clear();
    if (frmValores)
        frmValores->CloseData();
    m_deposits->Close();
    m_linesLink.Release();
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCliNCredDevolucion.cpp"

#include "qntrcli/purchases/uProvNCredDevolucion.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "qntrcli/vouchers/uSelectCbte.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>

#include <cstdlib>

namespace ProvNCredDevolucionUnit {

constexpr int ProveedoresBzo = 2;
// The goods that go back came in with the provider invoice's process.
constexpr int FacturaPrc = 16;
// Deposits goods leave from.
constexpr int GoodsOutDeposits = 2;
constexpr int CuentaCorriente = 2;
constexpr int EfectivoValTipo = 1;
constexpr int GoodsOut = -1;

TField* fieldOf(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

GridColumn footerColumn(const char* name, const QString& caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    return made;
}

} // namespace ProvNCredDevolucionUnit

TdlgProvNCredDevolucion::TdlgProvNCredDevolucion(QWidget* owner)
    : TdlgCustomCbteProv(owner)
    , Returns(*this, ClientArea(), [this] { RecalcTotal(); })
    , tbCbteCancelDet(Returns.tbCbteCancelDet)
    , tvCbteDet(Returns.tvCbteDet)
{
    using namespace BoundControls;
    m_deposits = std::make_unique<TCbteDepositsBox>(*this, pnlHeader);
    cbDepositos = m_deposits->Box();
    auto* grid = qobject_cast<QGridLayout*>(pnlHeader->layout());
    const int row = grid->rowCount();
    grid->addWidget(BuddyLabel(pnlHeader, QStringLiteral("Depósito :"), cbDepositos), row, 2);
    grid->addWidget(cbDepositos, row, 3);
    createReturnsGrid();
    createFooter();
}

TdlgProvNCredDevolucion::~TdlgProvNCredDevolucion() = default;

void TdlgProvNCredDevolucion::createReturnsGrid()
{
    using namespace BoundControls;
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(1, Returns.pnlCbteDet, 3);
    acSearchCbte = ShortcutAction(*this, QStringLiteral("acSearchCbte"), QStringLiteral("Buscar"),
                                  QKeySequence(Qt::Key_Insert));
    acSearchCbte->SetHint(QStringLiteral("Seleccionar Remito"));
    acSearchCbte->SetOnExecute([this](TAction&) { SelectCbteOrigen(); });
    acSearchCbte->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmProveedor->ProvID() > 0); });
    Returns.barCbteDet->addAction(acSearchCbte);
}

void TdlgProvNCredDevolucion::createFooter()
{
    using namespace BoundControls;
    using ProvNCredDevolucionUnit::footerColumn;
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({footerColumn("TEXTO", QStringLiteral("Texto")), footerColumn("IMPORTE", QStringLiteral("Importe"))});
    tvCbtePie->SetColumnAutoWidth(true);
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    m_valueActions = std::make_unique<TCbteValoresActions>(
        *this, barValores, [this] { return frmValores; }, [this] { return GetTotal(); },
        [this] { return FAceptaEfectivo && !Returns.IsEmpty(); });
    acInsertVal = m_valueActions->acInsertVal;
    acInsEfvo = m_valueActions->acInsEfvo;
}

void TdlgProvNCredDevolucion::FormCreate()
{
    TdlgCustomCbteProv::FormCreate();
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

    frmValores = CreateValoresPage(pcCbteFooter()->Pages().value(0), barValores, m_valueActions->acValView);
    // Enter in the value types inserts a value of the type: it covers the note's total.
    if (frmValores)
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(GetTotal()); };
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    SetFullWorkArea(true);
    // Another provider's goods: the picked voucher and its lines go.
    OnProveedorChange = [this](TdlgCustomCbteProv&) {
        FCbteOrigenID = 0;
        Returns.Clear();
        RecalcTotal();
    };
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { updateValoresReadOnly(); });
}

// ---- amounts --------------------------------------------------------------------------

Currency TdlgProvNCredDevolucion::GetTotal() { return Returns.Total(); }

int TdlgProvNCredDevolucion::GetDepID() const
{
    const Variant chosen = cbDepositos->EditValue();
    return chosen.isEmptyOrNull() ? -1 : std::abs(chosen.toInt());
}

void TdlgProvNCredDevolucion::RecalcTotal()
{
    if (TFBClientDataSet* cbte = DataSet())
        Returns.WriteTotal(*cbte, *MDC().tbCbtePie);
}

// ---- the voucher whose goods go back ----------------------------------------------------

void TdlgProvNCredDevolucion::SelectCbteOrigen()
{
    using namespace ProvNCredDevolucionUnit;
    if (frmProveedor->ProvID() <= 0)
        return;
    const int invoiceDef = GetCbteService().GetPrcCbteDefId(FacturaPrc);
    Variant chosen;
    if (ExecuteWithResult<TdlgSelectCbte>({ProveedoresBzo, frmProveedor->ProvID(), invoiceDef, false}, chosen) != mrOk
        || !chosen.isArray())
        return;
    FCbteOrigenID = chosen[0].toInt();
    LoadCbteOrigen();
    tbCbteCancelDet->First();
    tvCbteDet->setFocus();
}

void TdlgProvNCredDevolucion::LoadCbteOrigen() { Returns.Load(FCbteOrigenID); }

// ---- a new note ---------------------------------------------------------------------

void TdlgProvNCredDevolucion::BeforeShow()
{
    TMDC& mdc = MDC();
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteProv::BeforeShow();
    memNota()->clear();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // Lines hang from the header, which must name its definition before the first one.
    cbte.FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    m_deposits->Open(ProvNCredDevolucionUnit::GoodsOutDeposits);
    // A continued note starts without the previous one's voucher.
    FCbteOrigenID = 0;
    Returns.Clear();
    openValores();
    RecalcTotal();
}

void TdlgProvNCredDevolucion::openValores()
{
    if (!frmValores)
        return;
    frmValores->SetToolBar(barValores);
    frmValores->SetReadOnly(true);
    frmValores->SetCtaDstID(GetCtaCajeroId());
    frmValores->OpenData(PrcID);
    frmValores->SetImporteCbte(GetTotal());
    frmValores->SetBzoID(CbteDef->BzoID);
    frmValores->SetID(EntidadID);
    FAceptaEfectivo = frmValores->HasValTipo(ProvNCredDevolucionUnit::EfectivoValTipo);
    updateValoresReadOnly();
}

void TdlgProvNCredDevolucion::cbCondVtaPropertiesEditValueChanged()
{
    TdlgCustomCbteProv::cbCondVtaPropertiesEditValueChanged();
    updateValoresReadOnly();
}

void TdlgProvNCredDevolucion::updateValoresReadOnly()
{
    if (frmValores)
        frmValores->SetReadOnly(!TieneValores());
}

// ---- OK and save ---------------------------------------------------------------------

void TdlgProvNCredDevolucion::chooseSerials(const QList<int>& RowIDs)
{
    using ProvNCredDevolucionUnit::fieldOf;
    TMDC& mdc = MDC();
    TMDA& mda = RequireModule<TMDA>();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    TFBClientDataSet& moves = *mdc.tbStockMov;
    int index = 0;
    for (lines.First(); !lines.Eof(); lines.Next(), ++index) {
        if (!mda.IsArtSerial(fieldOf(lines, "ART_ID")->AsInteger()))
            continue;
        const auto numbers = [&moves] {
            QStringList chosen;
            for (moves.First(); !moves.Eof(); moves.Next())
                chosen.append(fieldOf(moves, "NRO_SERIE")->AsString().trimmed());
            return chosen;
        };
        if (numbers().contains(QString()))
            Execute<TdlgCbteSeriales>({int(dmEdit), 0});
        const QStringList chosen = numbers();
        // What was typed stays for the next OK, also when it is refused.
        Returns.SetSerials(RowIDs.value(index), chosen);
        if (chosen.contains(QString()))
            RaiseCliErrorFmt(QStringLiteral("Debe seleccionar un total de %s Nros. de Serie."),
                             {QString::number(chosen.size())});
        for (moves.First(); !moves.Eof(); moves.Next()) {
            moves.Edit();
            fieldOf(moves, "NRO_SERIE")->SetAsString(fieldOf(moves, "NRO_SERIE")->AsString().trimmed());
            moves.Post();
        }
    }
}

void TdlgProvNCredDevolucion::PostData()
{
    using namespace ProvNCredDevolucionUnit;
    const Currency total = GetTotal();
    if (FCbteOrigenID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el comprobante a devolver."));
    // A note that returns nothing would credit nothing.
    if (total <= Currency())
        RaiseCliError(QStringLiteral("Debe indicar la cantidad a devolver de al menos un artículo."));
    if (GetDepID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un depósito."));
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    const bool owed = GetCondVtaId() == CuentaCorriente;
    const QList<int> rowIDs =
        Returns.BuildLines(*mdc.tbCbteDet, *mdc.tbStockMov, owed, GetDepID(),
                           cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value(), GoodsOut);
    chooseSerials(rowIDs);
    if (!cbte.IsEditing())
        cbte.Edit();
    fieldOf(cbte, "SALDO")->SetAsCurrency(owed ? total : Currency());
    if (owed && !TieneValores())
        ClearFPValores();
    RecalcTotal();
    TCbteReturnLines::Relate(*mdc.tbCbteCbte, FCbteOrigenID);
    StoreNota();
    TdlgCustomCbteProv::PostData();
}

void TdlgProvNCredDevolucion::AfterShow()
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
    TdlgCustomCbteProv::AfterShow();
}

#include "moc_uProvNCredDevolucion.cpp"

#include "qntrcli/sales/uCliNCredDevolucion.h"

#include "common/CliError.h"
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
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/vouchers/uCbteDepositsBox.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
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
#include <QScopeGuard>
#include <QToolBar>

#include <cmath>

namespace CliNCredDevolucionUnit {

constexpr int ClientesBzo = 1;
// The invoices whose goods come back are those of the invoice process.
constexpr int FacturaPrc = 39;
// Deposits goods come back to.
constexpr int ReturnDeposits = 1;
constexpr int CuentaCorriente = 2;
constexpr int EfectivoValTipo = 1;
constexpr int CancelsRelation = 1;
constexpr int Vigente = 1;

struct ReturnField
{
    const char* name;
    TFieldType type;
    int size;
};

// The invoice line's values the note takes over, then what the clerk returns.
const ReturnField ReturnFields[] = {
    {"CBTEDET_ID", ftInteger, 0},      {"CBTE_ID", ftInteger, 0},         {"ART_ID", ftInteger, 0},
    {"COD_ART", ftString, 15},         {"DESCRIPCION", ftString, 50},     {"CANT", ftBCD, 0},
    {"PR_NETO", ftBCD, 0},             {"PR_FINAL", ftBCD, 0},            {"IMP_DTO_RGO", ftBCD, 0},
    {"PR_NETO_DR", ftBCD, 0},          {"PR_FINAL_DR", ftBCD, 0},         {"PORC_DTO_RGO", ftBCD, 0},
    {"PR_NETO_DET_DR", ftBCD, 0},      {"PR_FINAL_DET_DR", ftBCD, 0},     {"PR_LST_NETO", ftBCD, 0},
    {"PR_LST_FINAL", ftBCD, 0},        {"LST_PR_ID", ftInteger, 0},       {"IMPORTE", ftBCD, 0},
    {"CANT_DEV", ftBCD, 0},            {"ImpTotal", ftBCD, 0},
};

// What a note's line copies from the returned row.
const char* const CopiedFields[] = {"ART_ID",       "COD_ART",         "DESCRIPCION",     "LST_PR_ID",
                                    "PR_LST_NETO",  "PR_LST_FINAL",    "PR_NETO",         "PR_FINAL",
                                    "PORC_DTO_RGO", "IMP_DTO_RGO",     "PR_NETO_DET_DR",  "PR_FINAL_DET_DR",
                                    "PR_NETO_DR",   "PR_FINAL_DR"};

TField* fieldOf(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

GridColumn returnsColumn(const char* name, const QString& caption, bool editable = false,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.editable = editable;
    made.footerSummary = footer;
    return made;
}

void createReturnRows(TClientDataSet& rows)
{
    for (const ReturnField& declared : ReturnFields) {
        TField* field = rows.AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        if (declared.type == ftBCD)
            field->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    }
    fieldOf(rows, "PR_FINAL_DR")->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
    rows.CreateDataSet();
}

} // namespace CliNCredDevolucionUnit

TdlgCliNCredDevolucion::TdlgCliNCredDevolucion(QWidget* owner)
    : TdlgCustomCbteCli(owner)
    , tbCbteCancelDet(CreateComponent<TClientDataSet>(QStringLiteral("tbCbteCancelDet")))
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
    using namespace CliNCredDevolucionUnit;
    using namespace BoundControls;
    createReturnRows(*tbCbteCancelDet);
    tbCbteCancelDet->BeforePost = [](TClientDataSet& rows) {
        const Currency returned = fieldOf(rows, "CANT_DEV")->AsCurrency();
        if (returned > fieldOf(rows, "CANT")->AsCurrency())
            RaiseCliError(QStringLiteral("La cantidad a devolver no puede exceder la cantidad de la factura."));
        // A negative quantity would lower the note without returning anything.
        if (returned < Currency())
            RaiseCliError(QStringLiteral("La cantidad a devolver no puede ser negativa."));
        fieldOf(rows, "ImpTotal")->SetAsCurrency(CptoImporte(returned, fieldOf(rows, "PR_FINAL_DR")->AsCurrency()));
    };
    tbCbteCancelDet->AfterPost = [this](TClientDataSet&) { RecalcTotales(); };

    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* lines = CreateComponent<QWidget>(QStringLiteral("pnlCbteDet"), ClientArea());
    auto* layout = new QVBoxLayout(lines);
    layout->setContentsMargins(0, 0, 0, 0);
    barCbteDet = new QToolBar(lines);
    barCbteDet->setObjectName(QStringLiteral("barCbteDet"));
    layout->addWidget(barCbteDet);
    dsCbteCancelDet = SourceOf(*this, QStringLiteral("dsCbteCancelDet"), tbCbteCancelDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), lines);
    tvCbteDet->SetDataSource(dsCbteCancelDet);
    tvCbteDet->SetColumns({returnsColumn("CANT_DEV", QStringLiteral("Devolución"), true),
                           returnsColumn("CANT", QStringLiteral("Cant.")), returnsColumn("COD_ART", QStringLiteral("Cód.")),
                           returnsColumn("DESCRIPCION", QStringLiteral("Descripción")),
                           returnsColumn("PR_FINAL_DR", QStringLiteral("Precio Unit. Final")),
                           returnsColumn("IMPORTE", QStringLiteral("Importe")),
                           returnsColumn("ImpTotal", QStringLiteral("Imp. Devolución"), false, TcxSummaryKind::skSum)});
    tvCbteDet->SetFooterVisible(true);
    tvCbteDet->SetColumnAutoWidth(true);
    layout->addWidget(tvCbteDet, 1);
    area->insertWidget(1, lines, 3);

    acSearchFactura = ShortcutAction(*this, QStringLiteral("acSearchFactura"), QStringLiteral("Buscar"),
                                     QKeySequence(Qt::Key_Insert));
    acSearchFactura->SetHint(QStringLiteral("Seleccionar Comprobante"));
    acSearchFactura->SetOnExecute([this](TAction&) { acSearchFacturaExecute(); });
    acSearchFactura->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCliente->CliID() > 0); });
    barCbteDet->addAction(acSearchFactura);
}

void TdlgCliNCredDevolucion::createFooter()
{
    using namespace BoundControls;
    using CliNCredDevolucionUnit::returnsColumn;
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns({returnsColumn("TEXTO", QStringLiteral("Texto")), returnsColumn("IMPORTE", QStringLiteral("Importe"))});
    tvCbtePie->SetColumnAutoWidth(true);
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    m_valueActions = std::make_unique<TCbteValoresActions>(
        *this, barValores, [this] { return frmValores; }, [this] { return GetTotalDev(); },
        [this] { return FEfvoEnabled && hasReturnRows(); });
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
        tbCbteCancelDet->EmptyDataSet();
        RecalcTotales();
    };
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] { updateValoresReadOnly(); });
}

// ---- amounts --------------------------------------------------------------------------

Currency TdlgCliNCredDevolucion::GetTotalDev()
{
    TClientDataSet& rows = *tbCbteCancelDet;
    if (rows.State() == dsEdit || rows.State() == dsInsert)
        rows.Post();
    Currency total;
    if (!rows.Active())
        return total;
    TClientDataSet each;
    each.CloneCursor(&rows, true);
    for (each.First(); !each.Eof(); each.Next())
        total += CliNCredDevolucionUnit::fieldOf(each, "ImpTotal")->AsCurrency();
    return total;
}

int TdlgCliNCredDevolucion::GetDepID() const
{
    const Variant chosen = cbDepositos->EditValue();
    return chosen.isEmptyOrNull() ? -1 : chosen.toInt();
}

bool TdlgCliNCredDevolucion::hasReturnRows() const { return tbCbteCancelDet->Active() && !tbCbteCancelDet->IsEmpty(); }

void TdlgCliNCredDevolucion::RecalcTotales()
{
    TMDC& mdc = MDC();
    TFBClientDataSet* cbte = DataSet();
    if (!cbte || !cbte->Active())
        return;
    const Currency total = GetTotalDev();
    if (!cbte->IsEditing())
        cbte->Edit();
    cbte->FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    // The note's footer is its one total row.
    TFBClientDataSet& footer = *mdc.tbCbtePie;
    footer.DeleteAll();
    footer.Append();
    using CliNCredDevolucionUnit::fieldOf;
    fieldOf(footer, "NRO_ORDEN")->SetAsInteger(0);
    fieldOf(footer, "TEXTO")->SetAsString(QStringLiteral("Total a Pagar"));
    fieldOf(footer, "PORC")->SetAsCurrency(Currency());
    fieldOf(footer, "BASE_IMPONIBLE")->SetAsCurrency(total);
    fieldOf(footer, "MONTO_IMPTO")->SetAsCurrency(Currency());
    fieldOf(footer, "IMPORTE")->SetAsCurrency(total);
    footer.Post();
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

void TdlgCliNCredDevolucion::LoadFactura(int CbteID)
{
    using namespace CliNCredDevolucionUnit;
    TClientDataSet& rows = *tbCbteCancelDet;
    rows.EmptyDataSet();
    TMDO& mdo = RequireModule<TMDO>();
    const auto close = qScopeGuard([&mdo] { mdo.CloseCbteDet(); });
    mdo.OpenCbteDetByArtClasif(CbteID, -1);
    TFBClientDataSet& invoice = *mdo.tbCbteDet;
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    int next = 0;
    // AfterPost recomputes the footer: once, after the last row.
    const auto afterPost = rows.AfterPost;
    rows.AfterPost = nullptr;
    const auto restore = qScopeGuard([&rows, afterPost] { rows.AfterPost = afterPost; });
    for (invoice.First(); !invoice.Eof(); invoice.Next()) {
        rows.Append();
        fieldOf(rows, "CBTEDET_ID")->SetAsInteger(++next);
        fieldOf(rows, "CBTE_ID")->SetAsInteger(-1);
        for (const ReturnField& declared : ReturnFields) {
            const QString name = QString::fromLatin1(declared.name);
            if (name == u"CBTEDET_ID" || name == u"CBTE_ID" || name == u"CANT_DEV" || name == u"ImpTotal")
                continue;
            if (const TField* from = invoice.FindField(name))
                rows.FieldByName(name)->SetValue(from->Value());
        }
        fieldOf(rows, "DESCRIPCION")->SetAsString(fieldOf(invoice, "DESCRIPCION")->AsString().left(50));
        fieldOf(rows, "CANT_DEV")->SetAsCurrency(Currency());
        rows.Post();
    }
    rows.First();
    RecalcTotales();
}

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
    tbCbteCancelDet->EmptyDataSet();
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

void TdlgCliNCredDevolucion::buildLines()
{
    using namespace CliNCredDevolucionUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& lines = *mdc.tbCbteDet;
    TFBClientDataSet& moves = *mdc.tbStockMov;
    TMDA& mda = RequireModule<TMDA>();
    lines.DeleteAll();
    const bool owed = GetCondVtaId() == CuentaCorriente;
    const Variant issued = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value();
    TClientDataSet returned;
    returned.CloneCursor(tbCbteCancelDet, true);
    for (returned.First(); !returned.Eof(); returned.Next()) {
        const Currency cant = fieldOf(returned, "CANT_DEV")->AsCurrency();
        if (cant <= Currency())
            continue;
        lines.Append();
        fieldOf(lines, "CBTE_ID")->SetAsInteger(-1);
        for (const char* name : CopiedFields)
            fieldOf(lines, name)->SetValue(fieldOf(returned, name)->Value());
        fieldOf(lines, "CANT")->SetAsCurrency(cant);
        const Currency importe = fieldOf(returned, "ImpTotal")->AsCurrency();
        fieldOf(lines, "IMPORTE")->SetAsCurrency(importe);
        fieldOf(lines, "SALDO")->SetAsCurrency(owed ? importe : Currency());
        fieldOf(lines, "DEP_ID")->SetAsInteger(GetDepID());
        lines.Post();

        // Returned goods always enter stock; serial ones one by one, numbered later in stock.
        const int artID = fieldOf(lines, "ART_ID")->AsInteger();
        QList<double> entering;
        if (mda.IsArtSerial(artID))
            entering = QList<double>(qsizetype(std::trunc(cant.toDouble())), 1.0);
        else if (mda.IsArtStock(artID))
            entering = {cant.toDouble()};
        for (const double quantity : entering) {
            moves.Append();
            fieldOf(moves, "DEP_ID")->SetAsInteger(GetDepID());
            fieldOf(moves, "CBTEDET_ID")->SetValue(fieldOf(lines, "CBTEDET_ID")->Value());
            fieldOf(moves, "ART_ID")->SetAsInteger(artID);
            fieldOf(moves, "FEC_MOV")->SetValue(issued);
            fieldOf(moves, "NRO_SERIE")->SetAsString(QString());
            fieldOf(moves, "CANT_MOV")->SetAsFloat(quantity);
            moves.Post();
        }
    }
}

void TdlgCliNCredDevolucion::relateToInvoice()
{
    using namespace CliNCredDevolucionUnit;
    TFBClientDataSet& related = *MDC().tbCbteCbte;
    if (!related.Active())
        related.Open();
    related.DeleteAll();
    related.Append();
    fieldOf(related, "CBTE_ID")->SetAsInteger(-1);
    fieldOf(related, "CBTE_REL_ID")->SetAsInteger(FCbteOrigID);
    fieldOf(related, "CBTE_EST_ID")->SetAsInteger(Vigente);
    fieldOf(related, "CBTEREL_CLASIF_ID")->SetAsInteger(CancelsRelation);
    fieldOf(related, "CBTE_ORIG")->SetAsString(QStringLiteral("N"));
    related.Post();
}

void TdlgCliNCredDevolucion::PostData()
{
    using namespace CliNCredDevolucionUnit;
    GetTotalDev();
    if (FCbteOrigID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la factura de la que se devuelven los artículos."));
    // A note that returns nothing would credit nothing.
    if (GetTotalDev() <= Currency())
        RaiseCliError(QStringLiteral("Debe indicar la cantidad a devolver de al menos un artículo."));
    buildLines();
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
    relateToInvoice();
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
    tbCbteCancelDet->EmptyDataSet();
    if (frmValores)
        frmValores->CloseData();
    m_deposits->Close();
    m_linesLink.Release();
    TdlgCustomCbteCli::AfterShow();
}

#include "moc_uCliNCredDevolucion.cpp"

#include "qntrcli/treasury/uCajaCbtesFF.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

namespace CajaCbtesFFUnit {

constexpr int RenditionProcess = 115;
constexpr int RefundLiquidationProcess = 117;

} // namespace CajaCbtesFFUnit

TwndCajaCbtesFF::TwndCajaCbtesFF(QWidget* owner)
    : TwndCajaCbtesFF(owner,
                      ListSpec{QStringLiteral("tbCajaCbtesFF"), QStringLiteral("prCbtesEmpresaFF"),
                               QStringLiteral("CBTE."), QStringLiteral("Rendiciones de Fondo Fijo"),
                               QStringLiteral("acCbteAnular"), QStringLiteral("Anular comprobante"), "CBTE_CLASIF",
                               QStringLiteral("%1 %2-%3/%4")},
                      CajaCbtesFFUnit::RenditionProcess, QStringLiteral("TdlgCbteCajaFF"))
{
    QList<GridColumn> columns = CaptionedColumns({
        {"CBTE_ID", "CID"},          {"FEC_EMISION", "Fec. Emisión"}, {"FEC_VENC", "Fec. Venc."},
        {"FEC_IMPUT", "Fec. Imput."}, {"CBTE_ESTADO", "Estado"},      {"NRO_CBTE", "Nro. Cbte"},
        {"IMPORTE", "Importe"},      {"SALDO", "Saldo"},               {"CUENTA", "Fondo Fijo"},
        {"RZ_SOC", "Razón Social"},  {"USR_NAME", "Usuario"},          {"FEC_ALTA", "Fec. Alta"},
    });
    columns.insert(4, CbteDscrNroColumn(QStringLiteral("Comprobante")));
    columns.append(HiddenColumn("CBTE_EST_ID"));
    grdBrowser()->SetColumns(columns);
}

TwndCajaCbtesFF::TwndCajaCbtesFF(QWidget* owner, const ListSpec& Spec, int Process, const QString& DialogClass)
    : TwndCajaCbtes(owner, Spec)
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , edRepDesde(CreateComponent<TDateEdit>(QStringLiteral("edRepDesde")))
    , edRepHasta(CreateComponent<TDateEdit>(QStringLiteral("edRepHasta")))
    , acPrintPreview(CreateAction(QStringLiteral("acPrintPreview"), QStringLiteral("Vista Previa")))
    , m_process(Process)
    , m_dialogClass(DialogClass)
{
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    tbReportes->SetFetchOnDemand(false);
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    acInsert()->SetOnExecute([this](TAction&) { NewRendicion(); });
    acPrintPreview->SetOnExecute([this](TAction&) { PrintPreview(); });
}

void TwndCajaCbtesFF::FormCreate()
{
    using namespace CajaCbtesFFUnit;
    TwndCajaCbtes::FormCreate();
    // New renditions, never edited nor deleted here.
    SetReadOnly(false);
    SetAllowInsert(true);
    SetAllowEdit(false);
    SetAllowDelete(false);
    acGenCblAsiento->SetVisible(false);
    acDelAsiento->SetVisible(false);
    cbReportes = new TLookupComboBox(this);
    cbReportes->setObjectName(QStringLiteral("cbReportes"));
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    TNavBarGroup* listings = nbNavBar()->AddGroup(QStringLiteral("Listados"));
    QFormLayout* fields = AddNavGroupFields(listings);
    fields->addRow(QStringLiteral("Desde :"), edRepDesde);
    fields->addRow(QStringLiteral("Hasta :"), edRepHasta);
    fields->addRow(cbReportes);
    listings->AddLink(acPrintPreview);
    const QString today = DateToStr(QueryStartDate());
    edRepDesde->setText(today);
    edRepHasta->setText(today);
    tbReportes->Close();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_process);
    tbReportes->Open();
}

void TwndCajaCbtesFF::FormClose(TCloseAction& action)
{
    tbReportes->Close();
    TwndCajaCbtes::FormClose(action);
}

TDateTime TwndCajaCbtesFF::QueryStartDate() const { return MD().GetServerDate(); }

void TwndCajaCbtesFF::NewRendicion()
{
    const TWindowClass* voucher = FindWindowClass(m_dialogClass);
    if (!voucher || !voucher->Create)
        throw Exception(QStringLiteral("El comprobante no está disponible."));
    TFormPtr<TCustomWinForm> dialog(voucher->Create(nullptr));
    dialog->ShowWithParamsNoResult({1, 1, m_process});
}

void TwndCajaCbtesFF::PrintPreview()
{
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull())
        return;
    TVariables variables;
    variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(*edRepDesde));
    variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(*edRepHasta));
    MDR().RunSysReport(chosen.toInt(), variables);
}

TwndCbtesLiqReintegros::TwndCbtesLiqReintegros(QWidget* owner)
    : TwndCajaCbtesFF(owner,
                      ListSpec{QStringLiteral("tbCbtesLiqReintegros"), QStringLiteral("prCbtesLiqReintegros"),
                               QStringLiteral("CBTE."), QStringLiteral("Liquidación de reintegros"),
                               QStringLiteral("acCbteAnular"), QStringLiteral("Anular comprobante"), "CBTE_DSCR",
                               QStringLiteral("%1 %2-%3/%4")},
                      CajaCbtesFFUnit::RefundLiquidationProcess, QStringLiteral("TdlgCbteLiqReintegro"))
{
    QList<GridColumn> columns = CaptionedColumns({
        {"CBTE_ID", "CID"},           {"ID", "ID"},                   {"FEC_EMISION", "Fec. Emisión"},
        {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"}, {"CBTE_ESTADO", "Estado"},
        {"CBTE_PTOVTA", "Pto. Vta."}, {"CBTE_NRO", "Número"},         {"CBTE_LETRA", "Letra"},
        {"IMPORTE", "Importe"},       {"USR_NAME", "Usuario"},        {"FEC_ALTA", "Fec. Alta"},
    });
    columns.insert(1, CbteDscrNroColumn(QStringLiteral("Descripción")));
    columns.append(HiddenColumn("CBTE_EST_ID"));
    grdBrowser()->SetColumns(columns);
}

#include "moc_uCajaCbtesFF.cpp"

#include "qntrcli/treasury/uCajaCtas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/treasury/uCuentaDataManager.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

namespace CajaCtasUnit {

constexpr int CompanyObject = 5;
constexpr int Company = 1;
constexpr int CashRoot = 1;

// The company's cash boxes as the account dialog opens them, saving at once.
TCuentaDataManager cashBoxes(int CtaIDFilter, bool Apply)
{
    TCuentaDataManager manager;
    manager.BzoID = CompanyObject;
    manager.ID = Company;
    manager.CtaTipoRaiz = CashRoot;
    manager.CtaIDFilter = CtaIDFilter;
    manager.ApplyChanges = Apply;
    manager.PrintButton = true;
    return manager;
}

} // namespace CajaCtasUnit

TwndCajaCtas::TwndCajaCtas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCuentas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCuentas")))
    , dsCuentas(CreateComponent<TDataSource>(QStringLiteral("dsCuentas")))
{
    tbCuentas->SetRemoteServer(&TCustomDM::Find<TMDG>()->shcMDG());
    tbCuentas->SetProviderName(QStringLiteral("prCuentas"));
    dsCuentas->SetDataSet(tbCuentas);
    grdBrowser()->SetDataSource(dsCuentas);
    QList<GridColumn> columns = CaptionedColumns(
        {{"COD_CTA", "Código"}, {"CUENTA", "Cuenta"}, {"CTA_TIPO", "Tipo Cuenta"}, {"NRO_CTA", "Nº Cuenta"}});
    columns.append(HiddenColumn("CTA_EST_ID"));
    grdBrowser()->SetColumns(columns);
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCtaEstCell(grdBrowser()->Columns(), Row, Style);
    });
    acInsert()->SetOnExecute([this](TAction&) { InsertCaja(); });
    acEdit()->SetOnExecute([this](TAction&) { EditCaja(); });
    acView()->SetOnExecute([this](TAction&) { ViewCaja(); });
}

void TwndCajaCtas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Cajas"));
    SetAllowInsert(true);
    SetAllowEdit(true);
    SetAllowDelete(false);
}

void TwndCajaCtas::BeforeSearch()
{
    tbCuentas->AddCondition(QStringLiteral("VW_CTAS.CTA_TIPO_RAIZ"), CajaCtasUnit::CashRoot, coEqual, true);
}

bool TwndCajaCtas::HasRows() const { return tbCuentas->Active() && !tbCuentas->IsEmpty(); }

void TwndCajaCtas::InsertCaja()
{
    TCuentaDataManager manager = CajaCtasUnit::cashBoxes(0, true);
    manager.Open();
    const bool saved = manager.InsertCta();
    manager.Close();
    if (saved && tbCuentas->Active())
        tbCuentas->Reopen(false);
}

void TwndCajaCtas::EditCaja()
{
    if (!HasRows())
        return;
    TCuentaDataManager manager =
        CajaCtasUnit::cashBoxes(tbCuentas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger(), true);
    manager.Open();
    const bool saved = manager.EditCta();
    manager.Close();
    if (saved)
        tbCuentas->RefreshRecord();
}

void TwndCajaCtas::ViewCaja()
{
    if (!HasRows())
        return;
    TCuentaDataManager manager =
        CajaCtasUnit::cashBoxes(tbCuentas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger(), false);
    manager.Open();
    manager.ViewCta();
    manager.Close();
}

#include "moc_uCajaCtas.cpp"

#include "qntrcli/credit/uLineas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/uLinea.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>

TwndLineas::TwndLineas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbLineas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineas")))
    , dsLineas(CreateComponent<TDataSource>(QStringLiteral("dsLineas")))
    , chkVigentes(CreateComponent<TCheckBox>(QStringLiteral("chkVigentes")))
{
    chkVigentes->setText(QStringLiteral("Sólo líneas vigentes actualmente"));
    chkVigentes->setChecked(true);
    if (auto* bar = qobject_cast<QBoxLayout*>(pnlSearch()->layout()))
        bar->addWidget(chkVigentes);
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawFecFinCell(grdBrowser()->Columns(), Row, Style, ::UserSession().GetWorkDate());
    });
    BindList(*this, *tbLineas, *dsLineas, PersonsModules::MDG().shcMDG(), QStringLiteral("prLineasCredito"),
             {{"LN_CRED_ID"}, {"LN_COD"}, {"LN_DESCRIPCION"}, {"CbteDscr"}, {"MONEDA"}, {"FEC_INI"}, {"FEC_FIN"},
              {"CUOTA_MIN"}, {"CUOTA_MAX"}, {"CAP_MIN"}, {"CAP_MAX"}, {"WEB_ENABLED"}});
    SetAllowDelete(false);
    acInsert()->SetOnExecute([this](TAction&) {
        if (RunLinea(-1, dmInsert) == mrOk)
            tbLineas->Refresh();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbLineas, "LN_CRED_ID");
        if (id >= 0 && RunLinea(id, dmEdit) == mrOk)
            tbLineas->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbLineas, "LN_CRED_ID");
        if (id >= 0)
            RunLinea(id, dmView);
    });
}

void TwndLineas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Líneas"));
}

void TwndLineas::BeforeSearch()
{
    TSearchBrowser::BeforeSearch();
    if (!chkVigentes->isChecked())
        return;
    const Variant today(MD().GetServerDate());
    tbLineas->AddCondition(QStringLiteral("LINEAS_CREDITO.FEC_INI"), today, coLessOrEqual, false);
    tbLineas->AddCondition(QStringLiteral("LINEAS_CREDITO.FEC_FIN"), today, coGreaterOrEqual, false);
}

void TwndLineas::AfterSearch()
{
    TSearchBrowser::AfterSearch();
    pcData()->SetActivePage(tsData());
}

#include "moc_uLineas.cpp"

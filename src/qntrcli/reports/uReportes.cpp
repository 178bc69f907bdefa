/*
 * Shows two server lists, reports and templates, in the grids of one browser and opens the record
 * dialogs that insert or edit a row of either. The grids read the window's own datasets, while the
 * dialogs run on the MDR module's datasets, given to RunOnRecord with the key of the row. An edit
 * that ends in mrOk is therefore followed by a refresh of the browsed row. The page in front
 * decides which list supplies the template's key and which one is refreshed.
 */
#include "qntrcli/reports/uReportes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/reports/uRepSysDlg.h"
#include "qntrcli/reports/uRepTplDlg.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace ReportesUnit {

// Gives -1 for a closed or empty list and for a null field alike, so callers test the number and
// not the dataset's state. A report row whose REP_TPL_ID is null thus counts as having no
// template.
int keyOf(const TFBClientDataSet& list, const char* field)
{
    if (!list.Active() || list.IsEmpty())
        return -1;
    const TField* key = list.FieldByName(QString::fromLatin1(field));
    return key->IsNull() ? -1 : key->AsInteger();
}

} // namespace ReportesUnit

TwndReportes::TwndReportes(QWidget* owner)
    : TSearchBrowser(owner)
    , tbRepSys(CreateComponent<TFBClientDataSet>(u"tbRepSys"_qs))
    , dsRepSys(CreateComponent<TDataSource>(u"dsRepSys"_qs))
    , tbRepTpl(CreateComponent<TFBClientDataSet>(u"tbRepTpl"_qs))
    , dsRepTpl(CreateComponent<TDataSource>(u"dsRepTpl"_qs))
    , acInsTpl(CreateAction(u"acInsTpl"_qs, u"Nuevo"_qs))
    , acEditTpl(CreateAction(u"acEditTpl"_qs, u"Editar"_qs))
    , acDelTpl(CreateAction(u"acDelTpl"_qs, u"Eliminar"_qs))
{
    using namespace ReportesUnit;
    TMDR& mdr = MDR();
    tbRepSys->SetRemoteServer(&mdr.shcMDR());
    tbRepSys->SetProviderName(u"prReportesSys"_qs);
    dsRepSys->SetDataSet(tbRepSys);
    grdBrowser()->SetDataSource(dsRepSys);
    AddCaptionedColumns(*grdBrowser(), {{"REP_SYS_ID", "Id."}, {"REP_SYS", "Reporte"}, {"REP_DSCR", "Descripción"},
                               {"Plantilla", "Plantilla"}});
    tbRepTpl->SetRemoteServer(&mdr.shcMDR());
    tbRepTpl->SetProviderName(u"prReportesTpl"_qs);
    dsRepTpl->SetDataSet(tbRepTpl);

    tsPlantillas = AddBrowserPage(*this, u"tsPlantillas"_qs, pcData(), u"Plantillas"_qs);
    // Two pages: the clerk reaches the templates by their tab.
    pcData()->tabBar()->show();
    grdPlantillas = AddPageGrid(*this, u"grdPlantillas"_qs, tsPlantillas, dsRepTpl, TPageGridEdit::Editable);
    AddCaptionedColumns(*grdPlantillas, {{"REP_TPL_ID", "Id."}, {"TPL_NOMBRE", "Plantilla"}});
    // The constructor leaves the templates unopened; each switch to their page reopens them, and a
    // switch back to the reports reloads nothing.
    QObject::connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (OnTemplatesPage())
            tbRepTpl->Reopen(true);
    });

    nbPlantillas = nbNavBar()->AddGroup(u"Plantillas"_qs);
    InsertComponent(nbPlantillas, u"nbPlantillas"_qs);
    for (TAction* action : {acInsTpl, acEditTpl, acDelTpl})
        nbPlantillas->AddLink(action);

    // A new record has no key to look for yet, hence the -1.
    acInsert()->SetOnExecute([](TAction&) {
        RunOnRecord(*MDR().tbRepSys, u"REP_SYS_ID"_qs, -1, [] { return ExecuteInsert<TdlgRepSys>(false); });
    });
    acEdit()->SetOnExecute([this](TAction&) { editReport(); });
    // An empty handler: the view command does nothing in this browser.
    acView()->SetOnExecute([](TAction&) {});
    acInsTpl->SetOnExecute([](TAction&) {
        RunOnRecord(*MDR().tbRepTpl, u"REP_TPL_ID"_qs, -1, [] { return ExecuteInsert<TdlgRepTpl>(false); });
    });
    acEditTpl->SetOnExecute([this](TAction&) { editTemplate(); });
    // On the reports page the row needs a template id above 0, the same test editTemplate() makes;
    // on the templates page a current row is enough.
    acEditTpl->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(OnTemplatesPage() ? tbRepTpl->Active() && !tbRepTpl->IsEmpty() : currentTemplate() > 0);
    });
    acDelTpl->SetOnUpdate([](TAction& action) { action.SetEnabled(false); });
}

void TwndReportes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(u"Reportes"_qs);
    SetAllowDelete(false);
    nbData()->SetCaption(u"Reportes"_qs);
    tsData()->SetCaption(u"Reportes"_qs);
}

bool TwndReportes::OnTemplatesPage() const
{
    return pcData()->ActivePage() == tsPlantillas;
}

// REP_TPL_ID is the row's own key in one list and the report's assigned template in the other, so
// one field name serves both pages.
int TwndReportes::currentTemplate() const
{
    return ReportesUnit::keyOf(OnTemplatesPage() ? *tbRepTpl : *tbRepSys, "REP_TPL_ID");
}

void TwndReportes::editReport()
{
    const int report = ReportesUnit::keyOf(*tbRepSys, "REP_SYS_ID");
    // Only a missing key stops the edit here, so a report with id 0 opens; editTemplate() turns 0
    // away as well.
    if (report < 0)
        return;
    const int result = RunOnRecord(*MDR().tbRepSys, u"REP_SYS_ID"_qs, report, [] {
        MDR().tbRepSys->Edit();
        return ExecuteEdit<TdlgRepSys>(false);
    });
    if (result == mrOk)
        tbRepSys->RefreshRecord();
}

void TwndReportes::editTemplate()
{
    const int key = currentTemplate();
    if (key <= 0)
        return;
    const int result =
        RunOnRecord(*MDR().tbRepTpl, u"REP_TPL_ID"_qs, key, [] { return ExecuteEdit<TdlgRepTpl>(false); });
    // The row to refresh is in the list that supplied the key: from the reports page that is the
    // report's row, not the template's.
    if (result == mrOk)
        (OnTemplatesPage() ? tbRepTpl : tbRepSys)->RefreshRecord();
}

void ShowReportes()
{
    ShowMDIChild<TwndReportes>();
}

#include "moc_uReportes.cpp"

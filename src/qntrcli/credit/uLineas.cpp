/*
 * Lists the credit lines and runs the dialogs that add, edit or view a line and its coefficient
 * grids. The agreements and grids of the selected line are on pages of their own, read when their
 * tab is chosen rather than as the selection moves. A new search returns to the main page, so
 * those pages are read again before they are next seen. The grid dialog works on a dataset shared
 * through MDG, which is opened just before it runs and closed right after.
 */
#include "qntrcli/credit/uLineas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/uLinea.h"
#include "qntrcli/credit/uLineaGrilla.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QScopeGuard>
#include <QToolButton>

namespace LineasUnit {

GridColumn DetailColumn(const char* field, const char* caption)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(field);
    column.caption = QString::fromUtf8(caption);
    return column;
}

} // namespace LineasUnit

// Builds the whole browser: datasets are tied to their providers, sources and grids first, then
// the actions get their handlers. No list is opened here, because the detail sets need the id of a
// selected line, which LoadGrillas and LoadConvenios supply.
TwndLineas::TwndLineas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbLineas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineas")))
    , dsLineas(CreateComponent<TDataSource>(QStringLiteral("dsLineas")))
    , chkVigentes(CreateComponent<TCheckBox>(QStringLiteral("chkVigentes")))
    , tbConvenios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenios")))
    , dsConvenios(CreateComponent<TDataSource>(QStringLiteral("dsConvenios")))
    , tbLineaGrillas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaGrillas")))
    , tbLineaGrillasCoef(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineaGrillasCoef")))
    , dsLineaGrillas(CreateComponent<TDataSource>(QStringLiteral("dsLineaGrillas")))
    , dsLineaGrillasCoef(CreateComponent<TDataSource>(QStringLiteral("dsLineaGrillasCoef")))
    , acInsertGrid(CreateAction(QStringLiteral("acInsertGrid"), QStringLiteral("Agregar")))
    , acViewGrid(CreateAction(QStringLiteral("acViewGrid"), QStringLiteral("Ver")))
    , acFullExpand(CreateAction(QStringLiteral("acFullExpand"), QStringLiteral("Expandir")))
    , acFullCollapse(CreateAction(QStringLiteral("acFullCollapse"), QStringLiteral("Contraer")))
{
    TSharedConnection& mdg = PersonsModules::MDG().shcMDG();
    for (TFBClientDataSet* list : {tbConvenios, tbLineaGrillas, tbLineaGrillasCoef}) {
        list->SetRemoteServer(&mdg);
        list->SetFetchOnDemand(false);
    }
    tbLineaGrillas->SetProviderName(QStringLiteral("prLineaGrillas"));
    tbLineaGrillas->Params().CreateParam(ftSmallint, QStringLiteral("LN_CRED_ID"), TParamType::Input);
    // Unlike the other two this provider gets no parameter; LoadGrillas limits it with a condition
    // on the grid ids.
    tbLineaGrillasCoef->SetProviderName(QStringLiteral("prLineaGrillasCoef"));
    tbConvenios->SetProviderName(QStringLiteral("prLineasConv"));
    tbConvenios->Params().CreateParam(ftSmallint, QStringLiteral("LN_CRED_ID"), TParamType::Input);
    dsConvenios->SetDataSet(tbConvenios);
    dsLineaGrillas->SetDataSet(tbLineaGrillas);
    dsLineaGrillasCoef->SetDataSet(tbLineaGrillasCoef);
    // The tabs must be visible, as choosing one is what loads the agreements and grids.
    pcData()->tabBar()->show();
    tsConvenios = AddBrowserPage(*this, QStringLiteral("tsConvenios"), pcData(), QStringLiteral("Convenios"));
    grdConvenios = AddPageGrid(*this, QStringLiteral("grdConvenios"), tsConvenios, dsConvenios);
    AddCaptionedColumns(*grdConvenios, {{"CONV_NRO", "Nro. Conv."},
                                        {"CONV_DSCR", "Descripción"},
                                        {"OBJ_NAME", "Entidad"},
                                        {"Rz_Soc", "Razón Social"},
                                        {"FEC_INI", "Fecha Inicio"},
                                        {"FEC_FIN", "Fecha Fin"},
                                        {"CUENTA", "Cuenta"},
                                        {"DIAS_VENC", "Días Venc."},
                                        {"DIA_CORTE", "Día Corte"},
                                        {"CONVENIO_TIPO", "Tipo Convenio"},
                                        {"ART_DSCR", "Artículo"},
                                        {"PORC_DTO_RGO", "% Dto./Rgo."},
                                        {"COD_NAME", "Tipo Código"},
                                        {"DIAS", "Días"},
                                        {"GRUPO", "Grupo"},
                                        {"CUOTAS", "Cuotas"}});
    tsGrillas = AddBrowserPage(*this, QStringLiteral("tsGrillas"), pcData(), QStringLiteral("Grillas"));
    // The button bar goes into the layout before the grid is created, which puts it above the
    // grid. If the page has no box layout the bar is left out.
    if (auto* page = qobject_cast<QBoxLayout*>(tsGrillas->layout())) {
        auto* bar = new QHBoxLayout;
        for (TAction* action : {acInsertGrid, acViewGrid, acFullExpand, acFullCollapse}) {
            auto* button = new QToolButton(tsGrillas);
            button->setDefaultAction(action);
            bar->addWidget(button);
        }
        bar->addStretch();
        page->addLayout(bar);
    }
    grdGrillas = AddPageGrid(*this, QStringLiteral("grdGrillas"), tsGrillas, dsLineaGrillas);
    AddCaptionedColumns(*grdGrillas,
                        {{"LN_GRILLA_ID", "Grilla"}, {"CAPITAL_STEP", "Incremento de capital"}, {"FEC_HORA", "Fecha"}});
    // Each grid's coefficients under it, one per number of instalments.
    grdGrillas->SetDetailLevel(
        dsLineaGrillasCoef, QStringLiteral("LN_GRILLA_ID"), QStringLiteral("LN_GRILLA_ID"),
        {LineasUnit::DetailColumn("CUOTAS", "Cuotas"), LineasUnit::DetailColumn("COEF", "Coeficiente"),
         LineasUnit::DetailColumn("PORC_TASA", "Tasa")});
    // Every switch to one of these pages reads it again for the line selected at that moment, so a
    // change of line needs no other link to the detail sets.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->currentWidget() == tsGrillas)
            LoadGrillas();
        else if (pcData()->currentWidget() == tsConvenios)
            LoadConvenios();
    });
    acFullExpand->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acFullCollapse->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    for (TAction* action : {acFullExpand, acFullCollapse}) {
        // The comparison is made while the handler is created, so one loop gives true to the
        // expand action and false to the collapse one.
        action->SetOnExecute([this, expand = action == acFullExpand](TAction&) { grdGrillas->ExpandAll(expand); });
        // Active is tested before IsEmpty, as the set stays closed until the page is first shown.
        action->SetOnUpdate([this](TAction& self) {
            self.SetEnabled(pcData()->currentWidget() == tsGrillas && tbLineaGrillas->Active()
                            && !tbLineaGrillas->IsEmpty());
        });
    }
    acInsertGrid->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acInsertGrid->SetHint(QStringLiteral("Agregar una nueva grilla de coeficientes"));
    // Available from any page, but only for a line whose WEB_ENABLED is "S". The tests on the list
    // come first because the field has a value only on a current row.
    acInsertGrid->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(tbLineas->Active() && !tbLineas->IsEmpty()
                          && tbLineas->FieldByName(QStringLiteral("WEB_ENABLED"))->AsString() == u"S");
    });
    acViewGrid->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(pcData()->currentWidget() == tsGrillas && tbLineaGrillas->Active()
                          && !tbLineaGrillas->IsEmpty());
    });
    // Shared by the insert and view actions, which keep their own copy because this local ends
    // with the constructor.
    const auto runGrid = [this](int gridID, TDataDialogMode mode) {
        const int line = RoleListID(*tbLineas, "LN_CRED_ID");
        TFBClientDataSet& grid = *PersonsModules::MDG().tbLineaGrilla;
        grid.Close();
        // The id must be set before opening; -1 is passed for a grid that does not exist yet.
        grid.Params().ParamByName(QStringLiteral("LN_GRILLA_ID")).SetAsInteger(gridID);
        grid.Open();
        // Closes the shared set on an exception from the dialog too.
        const auto closeAtEnd = qScopeGuard([&grid] { grid.Close(); });
        // The order is the one the dialog expects: mode, continue (0 here), then the line's id.
        return Execute<TdlgLineaGrilla>({int(mode), 0, line});
    };
    acInsertGrid->SetOnExecute([this, runGrid](TAction&) {
        // When another page is in front no reload is needed, as switching to the grids reads them
        // anyway.
        if (runGrid(-1, dmInsert) == mrOk && pcData()->currentWidget() == tsGrillas)
            LoadGrillas();
    });
    acViewGrid->SetOnExecute([this, runGrid](TAction&) {
        runGrid(tbLineaGrillas->FieldByName(QStringLiteral("LN_GRILLA_ID"))->AsInteger(), dmView);
    });
    chkVigentes->setText(QStringLiteral("Sólo líneas vigentes actualmente"));
    chkVigentes->setChecked(true);
    if (auto* bar = qobject_cast<QBoxLayout*>(pnlSearch()->layout()))
        bar->addWidget(chkVigentes);
    // The work date is asked for each time a cell is styled, so the marking follows a change of
    // it. The search filter in BeforeSearch uses the server's date instead, and the two can
    // differ.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawFecFinCell(grdBrowser()->Columns(), Row, Style, ::UserSession().GetWorkDate());
    });
    BindList(*this, *tbLineas, *dsLineas, PersonsModules::MDG().shcMDG(), QStringLiteral("prLineasCredito"),
             {{"LN_CRED_ID"}, {"LN_COD"}, {"LN_DESCRIPCION"}, {"CbteDscr"}, {"MONEDA"}, {"FEC_INI"}, {"FEC_FIN"},
              {"CUOTA_MIN"}, {"CUOTA_MAX"}, {"CAP_MIN"}, {"CAP_MAX"}, {"WEB_ENABLED"}});
    SetAllowDelete(false);
    acInsert()->SetOnExecute([this](TAction&) {
        // A browser not listed yet has nothing to refresh: the new row shows when the clerk lists.
        if (RunLinea(-1, dmInsert) == mrOk && tbLineas->Active())
            tbLineas->Refresh();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbLineas, "LN_CRED_ID");
        // A negative id means that no line is selected. One record is enough to refresh here,
        // while an insert needs the full list because its row is not in it yet.
        if (id >= 0 && RunLinea(id, dmEdit) == mrOk)
            tbLineas->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbLineas, "LN_CRED_ID");
        if (id >= 0)
            RunLinea(id, dmView);
    });
}

// Reads the selected line's grids, then the coefficients of all of them in a single request,
// matched to their grid by LN_GRILLA_ID. Both sets are closed first so that the new parameter and
// conditions take effect on opening.
void TwndLineas::LoadGrillas()
{
    tbLineaGrillas->Close();
    tbLineaGrillas->Params().ParamByName(QStringLiteral("LN_CRED_ID")).SetAsInteger(RoleListID(*tbLineas, "LN_CRED_ID"));
    tbLineaGrillas->Open();
    VariantArray grids;
    // Keeps the grid from following the cursor through the loop; it lives to the end of the
    // method, so it covers the coefficients' reload too.
    const CreditFields::ControlsOff off(*tbLineaGrillas);
    for (tbLineaGrillas->First(); !tbLineaGrillas->Eof(); tbLineaGrillas->Next())
        grids.append(tbLineaGrillas->FieldByName(QStringLiteral("LN_GRILLA_ID"))->Value());
    // The loop leaves the cursor past the last grid.
    tbLineaGrillas->First();
    tbLineaGrillasCoef->Close();
    // Without this the ids of the line shown before would still limit the result.
    tbLineaGrillasCoef->ClearConditions();
    // Grids 4, 7 and 9 give one "in list" condition with those three ids. A list needs at least
    // one value, so a line without grids asks for a null id instead and the set still opens.
    if (grids.isEmpty())
        tbLineaGrillasCoef->AddCondition(QStringLiteral("LN_GRILLA_ID"), Variant(), coIsNull, false);
    else
        tbLineaGrillasCoef->AddCondition(QStringLiteral("LN_GRILLA_ID"), Variant(grids), coInList, false);
    tbLineaGrillasCoef->Open();
}

void TwndLineas::LoadConvenios()
{
    // The set is reopened for the new line id; a parameter changed on an open set would leave the
    // old rows in place.
    tbConvenios->Close();
    tbConvenios->Params().ParamByName(QStringLiteral("LN_CRED_ID")).SetAsInteger(RoleListID(*tbLineas, "LN_CRED_ID"));
    tbConvenios->Open();
}

void TwndLineas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Líneas"));
}

void TwndLineas::BeforeSearch()
{
    TSearchBrowser::BeforeSearch();
    // Unchecked, the search gets no date limits and lists past and future lines as well.
    if (!chkVigentes->isChecked())
        return;
    const Variant today(MD().GetServerDate());
    // Both ends count: on 15 March a line running from 1 to 15 March is listed and one starting on
    // the 16th is not.
    tbLineas->AddCondition(QStringLiteral("LINEAS_CREDITO.FEC_INI"), today, coLessOrEqual, false);
    tbLineas->AddCondition(QStringLiteral("LINEAS_CREDITO.FEC_FIN"), today, coGreaterOrEqual, false);
}

void TwndLineas::AfterSearch()
{
    TSearchBrowser::AfterSearch();
    // The detail pages may still hold rows of a line from the previous result; leaving them forces
    // a reload when the clerk goes back.
    pcData()->SetActivePage(tsData());
}

#include "moc_uLineas.cpp"

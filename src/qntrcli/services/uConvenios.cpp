/*
 * Browses the agreements and, on further tabs, the clients, credit lines and instalment grids of
 * the current one. The search fills tbConvenios; a change of tab runs showPage, which takes
 * CONV_ID from the current agreement and reloads the list of the tab shown through reopen. A
 * detail list has to pass through bindDetail first, since reopen fills in the parameter created
 * there. Inserting and editing run dialogs, and the data is read again when these end in OK.
 */
#include "qntrcli/services/uConvenios.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/services/uConvGrilla.h"
#include "qntrcli/services/uConvenio.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QTabBar>

namespace ConveniosUnit {

// Ties a detail list to its provider and its source and leaves it closed. Without the CONV_ID
// parameter made here, reopen would have nothing to fill in.
void bindDetail(TFBClientDataSet& List, TDataSource& Source, TSharedConnection& Module, const char* Provider)
{
    List.SetRemoteServer(&Module);
    List.SetProviderName(QString::fromLatin1(Provider));
    List.SetFetchOnDemand(false);
    List.Params().CreateParam(ftInteger, QStringLiteral("CONV_ID"), TParamType::Input);
    Source.SetDataSet(&List);
}

// Closes first because the parameter takes effect when the list opens; set on an open list, it
// would leave the former agreement's rows in place. The order is cleared on each call so that
// terms do not pile up. NewestFirst goes by CONV_GRILLA_ID, so it suits the grids' list and not
// the other two.
void reopen(TFBClientDataSet& List, int ConvID, bool NewestFirst = false)
{
    List.Close();
    List.ClearOrderBy();
    if (NewestFirst)
        List.AddOrderBy(QStringLiteral("CONV_GRILLA_ID"), true);
    List.Params().ParamByName(QStringLiteral("CONV_ID")).SetAsInteger(ConvID);
    List.Open();
}

} // namespace ConveniosUnit

TwndConvenios::TwndConvenios(QWidget* owner)
    : TSearchBrowser(owner)
    , tbConvenios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvenios")))
    , dsConvenios(CreateComponent<TDataSource>(QStringLiteral("dsConvenios")))
    , tbConvClientes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvClientes")))
    , dsConvClientes(CreateComponent<TDataSource>(QStringLiteral("dsConvClientes")))
    , tbLineas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineas")))
    , dsLineas(CreateComponent<TDataSource>(QStringLiteral("dsLineas")))
    , tbConvGrillas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbConvGrillas")))
    , dsConvGrillas(CreateComponent<TDataSource>(QStringLiteral("dsConvGrillas")))
    , acGrillaAgregar(CreateAction(QStringLiteral("acGrillaAgregar"), QStringLiteral("Agregar")))
    , acGrillaEditar(CreateAction(QStringLiteral("acGrillaEditar"), QStringLiteral("Editar")))
    , acGrillaConsultar(CreateAction(QStringLiteral("acGrillaConsultar"), QStringLiteral("Consultar")))
{
    using namespace ConveniosUnit;
    TMDG& mdg = PersonsModules::MDG();
    BindList(*this, *tbConvenios, *dsConvenios, mdg.shcMDG(), QStringLiteral("prConvenios"),
             {{"CONV_NRO"}, {"CONV_DSCR"}, {"OBJ_NAME"}, {"CONVENIO_TIPO"}, {"GRUPO"}, {"Rz_Soc"}, {"FEC_INI"},
              {"FEC_FIN"}, {"COD_CTA"}, {"CUENTA"}, {"COD_ART"}, {"ART_DSCR"}, {"PORC_DTO_RGO"}, {"DIAS_VENC"},
              {"DIA_CORTE"}, {"NRO_DIAS_VENC"}, {"DIAS"}, {"CUOTAS"}, {"CIERRE_PARC_ENABLED"}, {"CONV_NOTA"}});
    // The clients' provider is reached through MDP, those of the other two details through MDG.
    bindDetail(*tbConvClientes, *dsConvClientes, PersonsModules::MDP().shcMDP(), "prConvClientes");
    bindDetail(*tbLineas, *dsLineas, mdg.shcMDG(), "prConvLineas");
    bindDetail(*tbConvGrillas, *dsConvGrillas, mdg.shcMDG(), "prConvGrillas");

    chkVigentes = CreateComponent<TCheckBox>(QStringLiteral("chkVigentes"), tsData());
    chkVigentes->setText(QStringLiteral(" Sólo convenios vigentes actualmente"));
    // Checked from the start, so the first search already leaves out agreements not in force.
    chkVigentes->setChecked(true);
    if (auto* box = qobject_cast<QBoxLayout*>(tsData()->layout()))
        box->insertWidget(0, chkVigentes);
    tsData()->SetCaption(QStringLiteral("Datos"));
    // detailPage hands the new grid back through its last argument, so the columns can be added
    // only after the call.
    tsClientes = detailPage("tsClientes", "Clientes", "grdClientes", dsConvClientes, grdClientes);
    AddCaptionedColumns(*grdClientes, {{"COD_CLI", "Cód. Cliente"},
                                       {"RZ_SOC", "Apellido y Nombre"},
                                       {"NRO_DOC", "Nro. Doc."},
                                       {"CUIT", "CUIT"},
                                       {"COD_NAME", "Tipo Código"},
                                       {"COD_CONV", "Código"},
                                       {"CATEG_NOMBRE", "Categoría"},
                                       {"FEC_ALTA", "Fec. Alta"},
                                       {"FEC_BAJA", "Fec. Baja"}});
    tsLineas = detailPage("tsLineas", "Líneas", "grdLineas", dsLineas, grdLineas);
    AddCaptionedColumns(*grdLineas, {{"LN_COD", "Código"},
                                     {"LN_DESCRIPCION", "Línea"},
                                     {"FEC_INI", "Inicio"},
                                     {"FEC_FIN", "Fin"},
                                     {"CUOTA_MIN", "Cuota Mín."},
                                     {"CUOTA_MAX", "Cuota Máx."},
                                     {"CAP_MIN", "Capital Mín."},
                                     {"CAP_MAX", "Capital Máx."},
                                     {"MONEDA", "Moneda"},
                                     {"DEFECTO", "Predet."}});
    tsGrillas = detailPage("tsGrillas", "Grillas", "grdGrillas", dsConvGrillas, grdGrillas);
    AddCaptionedColumns(*grdGrillas,
                        {{"CONV_GRILLA_ID", "Id."}, {"DESCRIPCION", "Descripción"}, {"ACTIVO", "Activa"}, {"FEC_HORA", "Fec. Alta"}});
    // An agreement or a line ended by the working date is struck out.
    for (GridTableView* grid : {grdBrowser(), grdLineas})
        grid->DataController()->SetCellStyle([grid](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            // Compares with the session's work date, whereas BeforeSearch filters by the server's
            // date; the two need not be the same day. Each closure holds its own grid pointer, as
            // the columns differ between the two grids.
            DrawFecFinCell(grid->Columns(), Row, Style, ::UserSession().GetWorkDate());
        });
    pcData()->tabBar()->show();
    // Connected once the tabs are built, so that showPage does not run while grids and labels are
    // still being made.
    connect(pcData(), &TPageControl::currentChanged, this, [this] { showPage(); });
    connect(grdGrillas, &QAbstractItemView::doubleClicked, this, [this] { acGrillaConsultar->Execute(); });

    // On a detail tab the action does nothing: inserting, like editing below, is meant for the
    // agreements themselves.
    acInsert()->SetOnExecute([this](TAction&) {
        if (pcData()->ActivePage() == tsData())
            InsertConvenio();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        if (pcData()->ActivePage() == tsData())
            EditConvenio();
    });
    acView()->SetOnExecute([](TAction&) {});
    acGrillaAgregar->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acGrillaEditar->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F2));
    // Adding depends on the agreement, BZO_ID and CONVGRUPO_ID both 2, and not on the tab shown.
    // Editing and viewing need the grids' tab and a current row in it.
    acGrillaAgregar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(tbConvenios->Active() && !tbConvenios->IsEmpty() && currentID("BZO_ID") == 2
                          && currentID("CONVGRUPO_ID") == 2);
    });
    const auto onGrids = [this] {
        return pcData()->ActivePage() == tsGrillas && tbConvGrillas->Active() && !tbConvGrillas->IsEmpty();
    };
    acGrillaEditar->SetOnUpdate([onGrids](TAction& action) { action.SetEnabled(onGrids()); });
    acGrillaConsultar->SetOnUpdate([onGrids](TAction& action) { action.SetEnabled(onGrids()); });
    // The ids are tested again because the enabled state is only as fresh as the action's last
    // update. The -1 asks runGrid for a new grid.
    acGrillaAgregar->SetOnExecute([this](TAction&) {
        if (currentID("BZO_ID") == 2 && currentID("CONVGRUPO_ID") == 2 && runGrid(-1, dmInsert))
            ConveniosUnit::reopen(*tbConvGrillas, currentID("CONV_ID"), true);
    });
    acGrillaEditar->SetOnExecute([this](TAction&) {
        if (pcData()->ActivePage() == tsGrillas && !tbConvGrillas->IsEmpty()
            && runGrid(tbConvGrillas->FieldByName(QStringLiteral("CONV_GRILLA_ID"))->AsInteger(), dmEdit))
            ConveniosUnit::reopen(*tbConvGrillas, currentID("CONV_ID"), true);
    });
    // A double click on the grid also ends here, hence the full test for a row. Nothing is
    // reloaded, as viewing changes nothing.
    acGrillaConsultar->SetOnExecute([this](TAction&) {
        if (pcData()->ActivePage() == tsGrillas && tbConvGrillas->Active() && !tbConvGrillas->IsEmpty())
            runGrid(tbConvGrillas->FieldByName(QStringLiteral("CONV_GRILLA_ID"))->AsInteger(), dmView);
    });
}

// Builds a tab with a label above a grid bound to source. The label joins m_bands, through which
// showPage writes the agreement's name on all the detail tabs at once. The caption is read as
// UTF-8 because it may carry accents, as "Líneas" does; the names are plain Latin-1.
TTabSheet* TwndConvenios::detailPage(const char* name, const char* caption, const char* gridName, TDataSource* source,
                                     GridTableView*& grid)
{
    TTabSheet* page = AddBrowserPage(*this, QString::fromLatin1(name), pcData(), QString::fromUtf8(caption));
    auto* band = new QLabel(page);
    band->setObjectName(QStringLiteral("lb%1").arg(QString::fromLatin1(name)));
    page->layout()->addWidget(band);
    m_bands.append(band);
    grid = AddPageGrid(*this, QString::fromLatin1(gridName), page, source);
    return page;
}

void TwndConvenios::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Convenios"));
    SetTabCaptionNumbers(pcData(), 0);
}

// Both limits are included: an agreement that runs from 1 to 31 March is found on either of those
// days and no longer on 1 April. With the box unchecked no condition is added and ended agreements
// appear too.
void TwndConvenios::BeforeSearch()
{
    if (!chkVigentes->isChecked())
        return;
    const Variant today(MD().GetServerDate());
    tbConvenios->AddCondition(QStringLiteral("CONVENIOS.FEC_INI"), today, coLessOrEqual, false);
    tbConvenios->AddCondition(QStringLiteral("CONVENIOS.FEC_FIN"), today, coGreaterOrEqual, false);
}

int TwndConvenios::currentID(const char* field) const
{
    return RoleListID(*tbConvenios, field);
}

// Runs on each change of tab. The first tab needs no load; for the others the labels get the name
// of the current agreement, or nothing if there is none, and only the list of the tab shown is
// reopened. A detail list is therefore as fresh as the last visit to its tab.
void TwndConvenios::showPage()
{
    using namespace ConveniosUnit;
    TTabSheet* page = pcData()->ActivePage();
    if (page == tsData())
        return;
    const int convID = currentID("CONV_ID");
    const QString name = tbConvenios->Active() && !tbConvenios->IsEmpty()
                             ? tbConvenios->FieldByName(QStringLiteral("CONV_DSCR"))->AsString()
                             : QString();
    for (QLabel* band : m_bands)
        band->setText(name);
    // Closing the list in the other case keeps the members of an agreement seen earlier off the
    // grid.
    if (page == tsClientes) {
        // Only a client agreement has members.
        if (currentID("BZO_ID") == 1)
            reopen(*tbConvClientes, convID);
        else
            tbConvClientes->Close();
    } else if (page == tsLineas) {
        reopen(*tbLineas, convID);
    } else if (page == tsGrillas) {
        reopen(*tbConvGrillas, convID, true);
    }
}

// The mode travels as an int, so the header needs no dialog type, and becomes a TDataDialogMode
// again here.
bool TwndConvenios::runGrid(int GridID, int Mode)
{
    return RunConvGrilla(GridID, currentID("CONV_ID"), TDataDialogMode(Mode)) == mrOk;
}

// A new agreement is not among the loaded rows, so the whole list is read again, provided that a
// search has opened it.
void TwndConvenios::InsertConvenio()
{
    if (RunConvenio(-1, dmInsert) == mrOk && tbConvenios->Active())
        tbConvenios->Refresh();
}

// An id of 0 or less means there is no agreement to edit. After OK just the current record is
// reread; the rest of the list stays as loaded.
void TwndConvenios::EditConvenio()
{
    const int id = currentID("CONV_ID");
    if (id > 0 && RunConvenio(id, dmEdit) == mrOk)
        tbConvenios->RefreshRecord();
}

#include "moc_uConvenios.cpp"

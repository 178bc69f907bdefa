/*
 * Edits one system report on two pages over the shared sets of MDR(): tbRepSys feeds the fields of
 * the first page, tbRep_SysTpl the grid of the second. The constructor builds the controls and
 * wires the actions, FormCreate names tbRepSys as the set the dialog edits, and BeforeShow fills
 * in what is not bound to data. Adding or editing a template opens TdlgRepSysTpl, which works on
 * the same tbRep_SysTpl, so the grid shows its result with no copying back.
 */
#include "qntrcli/reports/uRepSysDlg.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/reports/uRepSysTplDlg.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// The data sources and actions are const members, so they are made in the initialiser list; the
// body can then bind fields, grid and buttons to them.
TdlgRepSys::TdlgRepSys(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRepSys(BoundControls::SourceOf(*this, u"dsRepSys"_qs, MDR().tbRepSys))
    , dsRepSysTpl(BoundControls::SourceOf(*this, u"dsRepSysTpl"_qs, MDR().tbRep_SysTpl))
    , acInsTpl(CreateAction(u"acInsTpl"_qs, u"Nuevo"_qs))
    , acEditTpl(CreateAction(u"acEditTpl"_qs, u"Editar"_qs))
    , acDelTpl(CreateAction(u"acDelTpl"_qs, u"Eliminar"_qs))
{
    using namespace BoundControls;
    auto* layout = new QVBoxLayout(ClientArea());
    pcRepSys = CreateComponent<TPageControl>(u"pcRepSys"_qs, ClientArea());
    layout->addWidget(pcRepSys);

    tsReporte = CreateComponent<TTabSheet>(u"tsReporte"_qs, pcRepSys, u"Reportes"_qs);
    auto* fields = new QFormLayout(tsReporte);
    edReporte = Bound<TDBTextEdit>(*this, u"edReporte"_qs, tsReporte, dsRepSys, "REP_SYS");
    fields->addRow(u"Reporte :"_qs, edReporte);
    edDescripcion = Bound<TDBMemo>(*this, u"edDescripcion"_qs, tsReporte, dsRepSys, "REP_DSCR");
    fields->addRow(u"Descripción:"_qs, edDescripcion);

    tsPlantillas = CreateComponent<TTabSheet>(u"tsPlantillas"_qs, pcRepSys, u"Plantillas"_qs);
    auto* templates = new QVBoxLayout(tsPlantillas);
    lbReporte = new QLabel(tsPlantillas);
    templates->addWidget(lbReporte);
    auto* buttons = new QHBoxLayout;
    // Each button takes its caption, enabled state and click from its action, so the rules set on
    // the actions below are enough to govern the buttons.
    for (TAction* action : {acInsTpl, acEditTpl, acDelTpl}) {
        auto* button = new QToolButton(tsPlantillas);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    templates->addLayout(buttons);
    grdPlantillas = CreateComponent<GridTableView>(u"grdPlantillas"_qs, tsPlantillas);
    grdPlantillas->SetDataSource(dsRepSysTpl);
    for (const auto& [field, caption] : {std::pair{"TPL_NOMBRE", "Plantilla"}, {"DEFECTO", "Pred."}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grdPlantillas->AddColumn(column);
    }
    templates->addWidget(grdPlantillas);

    // Adding needs only a mode other than view; editing and deleting also need a row to act on, so
    // with an empty grid only "Nuevo" is enabled.
    acInsTpl->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView); });
    acEditTpl->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && hasAssignments()); });
    acDelTpl->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && hasAssignments()); });
    acInsTpl->SetOnExecute([](TAction&) { ExecuteInsert<TdlgRepSysTpl>(false); });
    acEditTpl->SetOnExecute([this](TAction&) {
        // Tested again here because the enabled state dates from the last update and the set may
        // have been emptied since.
        if (hasAssignments())
            ExecuteEdit<TdlgRepSysTpl>(false);
    });
    // Removed at once; the report's save applies it.
    acDelTpl->SetOnExecute([this](TAction&) {
        if (hasAssignments())
            MDR().tbRep_SysTpl->Delete();
    });
}

void TdlgRepSys::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(u"Reporte"_qs);
    SetDataSet(MDR().tbRepSys);
}

void TdlgRepSys::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The label is not bound to the field: it takes the name once per showing and does not follow
    // what is typed on the first page.
    lbReporte->setText(MDR().tbRepSys->FieldByName(u"REP_SYS"_qs)->AsString());
    pcRepSys->SetActivePage(tsReporte);
}

// Active is tested first, so a set that is still closed counts as having no assignments and
// IsEmpty is not asked of it.
bool TdlgRepSys::hasAssignments() const
{
    const TClientDataSet* assignments = MDR().tbRep_SysTpl;
    return assignments->Active() && !assignments->IsEmpty();
}

#include "moc_uRepSysDlg.cpp"

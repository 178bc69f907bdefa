/*
 * Edits one object of a form on the row that is already current in the shared permission module:
 * its caption and description, its permission rows, and the groups for which it is required.
 * InitForm opens a private list of groups, ticks the stored ones when editing and hides the page
 * that does not suit the object's class. PostData turns the ticks back into bytes before the base
 * class posts, and AfterShow closes the list. Permission rows are handled by a nested dialog, and
 * the object's TIENE_PERMISO flag follows whether any are left. Changes are not applied from here;
 * they stay in the nested rows for the form's dialog to save.
 */
#include "qntrcli/persons/uFrmPermEdit.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/GroupTicks.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFrmObjPerm.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace FrmPermEditUnit {

// Reads from the row on which the shared dataset stands, so that dataset must be open and placed
// on the object before this is called.
QString objectClass()
{
    return PersonsModules::MDU().tbFormObjetcs->FieldByName(QStringLiteral("FRM_OBJ_CLASS_TYPE"))->AsString();
}

} // namespace FrmPermEditUnit

// The two form sources look at the module's shared datasets, while tbGrupos belongs to this
// dialog, so ticking groups changes no shared row until PostData writes the result.
TdlgFrmPermEdit::TdlgFrmPermEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsFormObjetcs(BoundControls::SourceOf(*this, QStringLiteral("dsFormObjetcs"), PersonsModules::MDU().tbFormObjetcs))
    , dsFormObjectsPerm(
          BoundControls::SourceOf(*this, QStringLiteral("dsFormObjectsPerm"), PersonsModules::MDU().tbFormObjectsPerm))
    , tbGrupos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrupos")))
    , dsGrupos(CreateComponent<TDataSource>(QStringLiteral("dsGrupos")))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
    , acHelpConfig(CreateAction(QStringLiteral("acHelpConfig"), QStringLiteral("Nota")))
{
    using namespace BoundControls;
    // Only the provider is set here. The groups are read in InitForm, so the grid built below has
    // no rows until then.
    GroupTicks::UseGroupsProvider(*tbGrupos);
    dsGrupos->SetDataSet(tbGrupos);

    auto* layout = new QVBoxLayout(ClientArea());
    auto* title = new QHBoxLayout;
    lblTitulo = new QLabel(ClientArea());
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont bold = lblTitulo->font();
    bold.setBold(true);
    lblTitulo->setFont(bold);
    title->addWidget(lblTitulo, 1);
    auto* helpButton = new QToolButton(ClientArea());
    helpButton->setDefaultAction(acHelpConfig);
    title->addWidget(helpButton);
    layout->addLayout(title);
    auto* fields = new QFormLayout;
    edCaption = Bound<TDBTextEdit>(*this, QStringLiteral("edCaption"), ClientArea(), dsFormObjetcs, "FRM_OBJ_CAPTION");
    fields->addRow(QStringLiteral("Caption :"), edCaption);
    mmDescripcion = Bound<TDBMemo>(*this, QStringLiteral("mmDescripcion"), ClientArea(), dsFormObjetcs, "FRM_OBJ_DSCR");
    mmDescripcion->setMaximumHeight(60);
    fields->addRow(QStringLiteral("Descripción :"), mmDescripcion);
    layout->addLayout(fields);

    pcMain = CreateComponent<TPageControl>(QStringLiteral("pcMain"), ClientArea());
    tsPermisos = CreateComponent<TTabSheet>(QStringLiteral("tsPermisos"), pcMain, QStringLiteral("Permisos del componente"));
    auto* permissionsLayout = new QVBoxLayout(tsPermisos);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete}) {
        auto* button = new QToolButton(tsPermisos);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    permissionsLayout->addLayout(buttons);
    grdPermisos = CreateComponent<GridTableView>(QStringLiteral("grdPermisos"), tsPermisos);
    grdPermisos->SetDataSource(dsFormObjectsPerm);
    GridColumn groups;
    groups.fieldName = QStringLiteral("cGrupos");
    groups.caption = QStringLiteral("Grupos");
    GridColumn level;
    level.fieldName = QStringLiteral("Nivel");
    level.caption = QStringLiteral("Nivel");
    grdPermisos->SetColumns({groups, level});
    permissionsLayout->addWidget(grdPermisos);

    tsRequerido = CreateComponent<TTabSheet>(QStringLiteral("tsRequerido"), pcMain, QStringLiteral("Requerido para..."));
    auto* requiredLayout = new QVBoxLayout(tsRequerido);
    grdGrupos = CreateComponent<GridTableView>(QStringLiteral("grdGrupos"), tsRequerido);
    grdGrupos->SetDataSource(dsGrupos);
    GroupTicks::ShowGroupColumns(*grdGrupos, QStringLiteral("Requerido"));
    requiredLayout->addWidget(grdGrupos);
    layout->addWidget(pcMain, 1);

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acHelpConfig->SetHint(QStringLiteral("Nota para SysAdmin"));
    // The execute handlers count the rows again, so a shortcut pressed before the enabled state is
    // refreshed still does nothing on an empty list.
    acEdit->SetOnUpdate([this](TAction& action) { action.SetEnabled(permissionCount() > 0); });
    acDelete->SetOnUpdate([this](TAction& action) { action.SetEnabled(permissionCount() > 0); });
    // The flag is raised only after the nested dialog is accepted; a cancelled insert leaves it as
    // it was.
    acInsert->SetOnExecute([this](TAction&) {
        if (ExecuteInsert<TdlgFrmObjPerm>(false) == mrOk)
            setHasPermission(true);
    });
    acEdit->SetOnExecute([this](TAction&) {
        if (permissionCount() > 0)
            ExecuteEdit<TdlgFrmObjPerm>(false);
    });
    // The flag drops only with the last row. With two rows, the first delete leaves a count of 1
    // and the flag at S; the second leaves 0 and sets it to N.
    acDelete->SetOnExecute([this](TAction&) {
        if (permissionCount() == 0)
            return;
        PersonsModules::MDU().tbFormObjectsPerm->Delete();
        if (permissionCount() == 0)
            setHasPermission(false);
    });
    acHelpConfig->SetOnExecute([](TAction&) {
        ShowTextDialog(QStringLiteral("Nota para Superusuario"), FrmPermHelpConfigText(), QString(), 300, 550);
    });
    resize(560, 460);
}

void TdlgFrmPermEdit::FormCreate()
{
    // Set before the base FormCreate, so that the base already finds the setting when it runs.
    SetUsePermissions(false);
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Configuración de permisos sobre objeto"));
    SetDataSet(PersonsModules::MDU().tbFormObjetcs);
    // The object is a nested row of the form's record, and the form's dialog saves everything in
    // one apply. Applying here would save part of it early, even if the user then cancelled the
    // form.
    SetApplyChanges(false);
}

void TdlgFrmPermEdit::InitForm()
{
    // The groups must be open before the stored set can be ticked on them.
    GroupTicks::OpenGroups(*tbGrupos);
    TClientDataSet& object = *DataSet();
    // The stored set is read only when editing; in the other modes the ticks stay as OpenGroups
    // left them.
    if (Mode() == dmEdit)
        GroupTicks::TickStoredGroups(*tbGrupos, object.FieldByName(QStringLiteral("USR_GRP_REQUIRED"))->AsBytes());
    TDataBaseDialog::InitForm();
    const QString objectClass = FrmPermEditUnit::objectClass();
    lblTitulo->setText(QStringLiteral("%1 | %2")
                           .arg(object.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->AsString(), objectClass));
    // A data source is only ever required; actions, pages and frames only
    // take visibility levels.
    if (objectClass == u"TDataSource") {
        // The page that stays is activated before the other tab is hidden, so the dialog does not
        // open on a hidden page. Class names are compared exactly: TcxDBMemo, for example, matches
        // neither branch and keeps both tabs.
        pcMain->SetActivePage(tsRequerido);
        tsPermisos->SetTabVisible(false);
    } else if (objectClass == u"TAction" || objectClass == u"TcxTabSheet" || objectClass == u"TFrame") {
        pcMain->SetActivePage(tsPermisos);
        tsRequerido->SetTabVisible(false);
    }
}

// The set is written before the base posts, so it goes out with the same post as the caption and
// description. The groups dataset must still be open at this point.
void TdlgFrmPermEdit::PostData()
{
    // An empty set is allowed: the object is then required for nobody.
    DataSet()->FieldByName(QStringLiteral("USR_GRP_REQUIRED"))->SetAsBytes(GroupTicks::TickedGroups(*tbGrupos));
    TDataBaseDialog::PostData();
}

void TdlgFrmPermEdit::AfterShow()
{
    TDataBaseDialog::AfterShow();
    // The ticks exist only in this dataset, so PostData has to have read them before it is closed.
    tbGrupos->Close();
}

// A closed dataset counts as zero rows, which disables editing and deleting instead of reading
// from a dataset that has no current row.
int TdlgFrmPermEdit::permissionCount() const
{
    const TFBClientDataSet* permissions = PersonsModules::MDU().tbFormObjectsPerm;
    return permissions->Active() ? permissions->RecordCount() : 0;
}

// Keeps TIENE_PERMISO on the object's own row in step with its permission rows. The first insert
// turns N into S; a second one finds S already there and returns without touching the row.
void TdlgFrmPermEdit::setHasPermission(bool Value)
{
    TClientDataSet& object = *DataSet();
    const QString flag = Value ? QStringLiteral("S") : QStringLiteral("N");
    TField* hasPermission = object.FieldByName(QStringLiteral("TIENE_PERMISO"));
    if (hasPermission->AsString() == flag)
        return;
    // A row already being edited or inserted is kept in that state, so the values typed so far
    // stay pending together with the flag. The change is not posted here.
    if (object.State() != dsEdit && object.State() != dsInsert)
        object.Edit();
    hasPermission->SetAsString(flag);
}

QString FrmPermHelpConfigText()
{
    // The first and third entries describe to the user the choice of tabs made in InitForm, so a
    // class added there has to be added to this text too.
    return QStringList{
        QStringLiteral("* TDataSource: solo se pueden configurar como requerido, no asignar permisos de visibilidad (se "
                       "oculta esta pestaña)."),
        QStringLiteral("* TDataSource: si se marca como requerido, asignar un caption para mostrar al usuario en caso "
                       "de error."),
        QStringLiteral("* TAction / TcxTabSheet / TFrame: solo se les pueden configurar permisos sobre nivel de "
                       "visibilidad, no marcarlos como requerido."),
        QStringLiteral("* La configuración de objetos requeridos solo se utilizará al guardar en formularios de tipo "
                       "DatabaseDialog (no en browsers, forms de selección, filtro, etc.)."),
        QStringLiteral("* OBJETOS QUE POR EL MOMENTO PUEDEN SER CONFIGURADOS COMO REQUERIDOS: "),
        QStringLiteral("TDataSource - TcxDBLookupComboBox - TcxDBMaskEdit - TcxDBCurrencyEdit - TcxDBDateEdit - "
                       "TcxDBCheckBox - TcxDBImage - TcxDBSpinEdit - TcxDBMemo - TcxDBTextEdit - TcxDBComboBox - "
                       "TcxDBBlobEdit."),
    }
        .join(QStringLiteral("\r\n"));
}

#include "moc_uFrmPermEdit.cpp"

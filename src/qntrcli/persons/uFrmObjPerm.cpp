/*
 * Edits one row of tbFormObjectsPerm through a level list and a grid of groups to tick. InitForm
 * opens the groups and, when editing, restores the stored level and ticks. PostData checks the
 * input, writes it into the row and leaves the posting to the base class.
 */
#include "qntrcli/persons/uFrmObjPerm.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/GroupTicks.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

TdlgFrmObjPerm::TdlgFrmObjPerm(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbGrupos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrupos")))
    , dsGrupos(CreateComponent<TDataSource>(QStringLiteral("dsGrupos")))
{
    GroupTicks::UseGroupsProvider(*tbGrupos);
    dsGrupos->SetDataSet(tbGrupos);
    auto* layout = new QFormLayout(ClientArea());
    cbNivel = CreateComponent<TComboBox>(QStringLiteral("cbNivel"), ClientArea());
    cbNivel->setEditable(false);
    cbNivel->addItems({QStringLiteral("Private"), QStringLiteral("Protected")});
    // Nothing is preselected, so PostData can tell a forgotten level from a chosen one.
    cbNivel->setCurrentIndex(-1);
    layout->addRow(QStringLiteral("Nivel de Visibilidad :"), cbNivel);
    grdGrupos = CreateComponent<GridTableView>(QStringLiteral("grdGrupos"), ClientArea());
    grdGrupos->SetDataSource(dsGrupos);
    GroupTicks::ShowGroupColumns(*grdGrupos, QStringLiteral("Permiso"));
    layout->addRow(grdGrupos);
    resize(420, 360);
}

void TdlgFrmObjPerm::FormCreate()
{
    // The permission editors are never subject to permissions themselves.
    SetUsePermissions(false);
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Permisos"));
    SetDataSet(PersonsModules::MDU().tbFormObjectsPerm);
    SetApplyChanges(false);
}

void TdlgFrmObjPerm::InitForm()
{
    // The groups must be open before the stored ones can be ticked.
    GroupTicks::OpenGroups(*tbGrupos);
    if (Mode() == dmEdit) {
        const TField* level = DataSet()->FieldByName(QStringLiteral("NIVEL_VISIBILIDAD"));
        // Stored levels start at 1 and list positions at 0: a stored 2 selects position 1,
        // "Protected", and PostData adds the 1 back. A null level selects nothing.
        cbNivel->setCurrentIndex(level->IsNull() ? -1 : level->AsInteger() - 1);
        GroupTicks::TickStoredGroups(*tbGrupos, DataSet()->FieldByName(QStringLiteral("GRUPO"))->AsBytes());
    }
    TDataBaseDialog::InitForm();
}

void TdlgFrmObjPerm::PostData()
{
    // Checked before any field is written.
    if (cbNivel->currentIndex() < 0)
        throw ECliError(QStringLiteral("Debe seleccionar un Nivel de Visibilidad."));
    TClientDataSet& permission = *DataSet();
    permission.FieldByName(QStringLiteral("NIVEL_VISIBILIDAD"))->SetAsInteger(cbNivel->currentIndex() + 1);
    permission.FieldByName(QStringLiteral("GRUPO"))->SetAsBytes(GroupTicks::TickedGroups(*tbGrupos));
    // Raising here comes before the base class call, so a row without groups is not posted.
    if (!GroupTicks::AnyTicked(*tbGrupos))
        throw ECliError(QStringLiteral("Debe asignar permiso al menos a un grupo para asignar guardar."));
    TField* owner = permission.FieldByName(QStringLiteral("FRM_OBJ_ID"));
    // A row without an owner takes the object under the cursor of tbFormObjetcs, so that cursor
    // must stand on the object being configured. An owner already stored is kept.
    if (owner->IsNull())
        owner->SetAsInteger(
            PersonsModules::MDU().tbFormObjetcs->FieldByName(QStringLiteral("FRM_OBJ_ID"))->AsInteger());
    TDataBaseDialog::PostData();
}

void TdlgFrmObjPerm::AfterShow()
{
    TDataBaseDialog::AfterShow();
    tbGrupos->Close();
}

#include "moc_uFrmObjPerm.cpp"

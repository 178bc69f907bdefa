/*
 * Edits the set of user groups stored in one permission row. The set is a byte field, USR_GRUPO,
 * which no control shows directly: InitForm turns it into ticks on the rows of tbGrupos, the user
 * changes those ticks in the grid, and PostData packs them back into the field.
 */
#include "qntrcli/persons/uBzoPermiso.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/GroupTicks.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

TdlgBzoPermiso::TdlgBzoPermiso(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbGrupos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbGrupos")))
    , dsGrupos(CreateComponent<TDataSource>(QStringLiteral("dsGrupos")))
{
    GroupTicks::UseGroupsProvider(*tbGrupos);
    dsGrupos->SetDataSet(tbGrupos);
    auto* layout = new QVBoxLayout(ClientArea());
    lblDescripcion = new QLabel(ClientArea());
    lblDescripcion->setObjectName(QStringLiteral("lblDescripcion"));
    QFont bold = lblDescripcion->font();
    bold.setBold(true);
    lblDescripcion->setFont(bold);
    layout->addWidget(lblDescripcion);
    grdGrupos = CreateComponent<GridTableView>(QStringLiteral("grdGrupos"), ClientArea());
    grdGrupos->SetDataSource(dsGrupos);
    layout->addWidget(grdGrupos, 1);
    resize(420, 380);
}

void TdlgBzoPermiso::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Permisos"));
    SetDataSet(PersonsModules::MDU().tbBzoPermiso);
    SetApplyChanges(true);
}

// The groups must be open before the stored ones can be ticked. The stored set is read only when
// editing or viewing.
void TdlgBzoPermiso::InitForm()
{
    GroupTicks::OpenGroups(*tbGrupos);
    GroupTicks::ShowGroupColumns(*grdGrupos, QStringLiteral("Selec."), Mode() == dmView);
    TClientDataSet& permission = *DataSet();
    if (Mode() == dmEdit || Mode() == dmView)
        GroupTicks::TickStoredGroups(*tbGrupos, permission.FieldByName(QStringLiteral("USR_GRUPO"))->AsBytes());
    // Comes after the ticking, which has to change the rows that this line locks.
    if (Mode() == dmView)
        tbGrupos->SetReadOnly(true);
    lblDescripcion->setText(permission.FieldByName(QStringLiteral("DescripcionFull"))->AsString());
    TDataBaseDialog::InitForm();
}

// The ticks live only in tbGrupos until this point, so the field must be set before the base class
// posts the row.
void TdlgBzoPermiso::PostData()
{
    // An empty set is accepted: the entry is then hidden from everybody.
    DataSet()->FieldByName(QStringLiteral("USR_GRUPO"))->SetAsBytes(GroupTicks::TickedGroups(*tbGrupos));
    TDataBaseDialog::PostData();
}

// Closes the list that InitForm opened. This must not happen before PostData has read the ticks.
void TdlgBzoPermiso::AfterShow()
{
    TDataBaseDialog::AfterShow();
    tbGrupos->Close();
}

#include "moc_uBzoPermiso.cpp"

/*
 * Assigns a branch to the user in tbUsrSuc, with a flag for the default one. The branch is picked
 * in the frmSucursal frame, which is not bound to the dataset: BeforeShow loads it from the row,
 * and PostData copies the id and the descriptive data back. Only the default flag is bound
 * directly. After the row is posted, SetDefectoUnico is called for the branch key.
 */
#include "qntrcli/persons/uUsuarioSuc.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uFrameSucursal.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"

#include <QVBoxLayout>

TdlgUsuarioSuc::TdlgUsuarioSuc(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsUsrSuc(BoundControls::SourceOf(*this, QStringLiteral("dsUsrSuc"), PersonsModules::MDU().tbUsrSuc))
{
    auto* layout = new QVBoxLayout(ClientArea());
    frmSucursal = CreateComponent<TfrmSucursal>(QStringLiteral("frmSucursal"), ClientArea());
    layout->addWidget(frmSucursal);
    chkDefecto = BoundControls::Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsUsrSuc,
                                                   "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminado  "));
    layout->addWidget(chkDefecto);
}

void TdlgUsuarioSuc::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Sucursales"));
    SetDataSet(PersonsModules::MDU().tbUsrSuc);
    SetApplyChanges(false);
}

void TdlgUsuarioSuc::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // A new row leaves the frame open for choosing. For an existing one the frame shows the stored
    // branch and becomes read-only, so its key cannot change.
    if (Mode() == dmInsert) {
        frmSucursal->AutoSelectSingle(false);
        return;
    }
    frmSucursal->SetSucId(DataSet()->FieldByName(QStringLiteral("SUC_ID"))->AsInteger());
    frmSucursal->SetReadOnly(true);
}

void TdlgUsuarioSuc::PostData()
{
    TClientDataSet& row = *DataSet();
    const int branch = frmSucursal->SucId();
    // An id of 0 or less means that no branch is chosen; this is tested before the row is touched.
    if (branch <= 0)
        throw ECliError(QStringLiteral("Antes debe seleccionar una sucursal."));
    row.FieldByName(QStringLiteral("SUC_ID"))->SetAsInteger(branch);
    // Only an insert is checked for duplicates, because an existing row would find its own branch.
    if (Mode() == dmInsert && LocateInClone(DataSet(), QStringLiteral("SUC_ID"), branch))
        throw ECliError(
            QStringLiteral("La sucursal [%1] ya ha sido asignada a este usuario").arg(frmSucursal->Sucursal()));
    row.FieldByName(QStringLiteral("NRO_SUC"))->SetAsInteger(frmSucursal->NroSuc().toInt());
    row.FieldByName(QStringLiteral("SUCURSAL"))->SetAsString(frmSucursal->Sucursal());
    row.FieldByName(QStringLiteral("DOMICILIO"))->SetAsString(frmSucursal->Domicilio());
    row.FieldByName(QStringLiteral("LOCALIDAD"))->SetAsString(frmSucursal->Localidad());
    // The two dates are copied only when the frame has them; otherwise the row's fields stay as
    // they were.
    if (frmSucursal->FecAlta().value() > 0)
        row.FieldByName(QStringLiteral("FEC_ALTA"))->SetAsDateTime(frmSucursal->FecAlta());
    if (!frmSucursal->FecBaja().isEmptyOrNull())
        row.FieldByName(QStringLiteral("FEC_BAJA"))->SetValue(frmSucursal->FecBaja());
    TDataBaseDialog::PostData();
    // Runs after the post, so that the new default flag is already stored in the row.
    SetDefectoUnico(row.FieldByName(QStringLiteral("SUC_ID")));
}

#include "moc_uUsuarioSuc.cpp"

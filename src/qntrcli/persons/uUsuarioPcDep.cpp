/*
 * Links a deposit to the user's row in tbPcUsrDep, with a computer, a profile and a default flag.
 * The profile is bound straight to the row, while the deposit comes from a tree attached to
 * cbDepositos, so PostData has to carry it over by hand. InitForm must run before BeforeShow,
 * because it creates and opens the tree that BeforeShow positions.
 */
#include "qntrcli/persons/uUsuarioPcDep.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDepositTreeServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBDisplays.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>

TdlgUsuarioPcDep::TdlgUsuarioPcDep(QWidget* owner)
    : TdlgUsuarioPcAssignment(PersonsModules::MDU().tbPcUsrDep, QStringLiteral("dsPcUsrDep"), owner)
{
    cbDepositos = CreateComponent<TPopupEdit>(QStringLiteral("cbDepositos"), ClientArea());
    cbDepositos->setReadOnly(true);
    Form()->addRow(QStringLiteral("Depósito :"), cbDepositos);
    AddComputer();
    AddDefault(QStringLiteral(" Predeterminado"));
    rgPerfil = BoundControls::Bound<TDBRadioGroup>(*this, QStringLiteral("rgPerfil"), ClientArea(), dsRows,
                                                   "DEP_PERFIL_ID");
    rgPerfil->setTitle(QStringLiteral(" Perfil   "));
    rgPerfil->AddItem(QStringLiteral("Ingreso"), QStringLiteral("1"));
    rgPerfil->AddItem(QStringLiteral("Egreso"), QStringLiteral("2"));
    rgPerfil->AddItem(QStringLiteral("Ing. / Egr."), QStringLiteral("3"));
    Form()->addRow(rgPerfil);
}

// Defined here because the header only forward-declares IDepositTree, and the unique_ptr needs the
// full type to delete it.
TdlgUsuarioPcDep::~TdlgUsuarioPcDep() = default;

void TdlgUsuarioPcDep::FormCreate()
{
    TdlgUsuarioPcAssignment::FormCreate();
    SetCaption(QStringLiteral("Depósitos"));
}

void TdlgUsuarioPcDep::InitForm()
{
    TdlgUsuarioPcAssignment::InitForm();
    m_tree = CreateDepositTree(*cbDepositos);
    m_tree->OpenData();
}

void TdlgUsuarioPcDep::BeforeShow()
{
    TdlgUsuarioPcAssignment::BeforeShow();
    if (Mode() == dmInsert || !m_tree)
        return;
    // An existing row shows its own deposit, and the box is then disabled so that the assignment
    // keeps it.
    m_tree->SetDepID(DataSet()->FieldByName(QStringLiteral("DEP_ID"))->AsInteger());
    cbDepositos->setEnabled(false);
}

void TdlgUsuarioPcDep::AfterShow()
{
    if (m_tree)
        m_tree->CloseData();
    TdlgUsuarioPcAssignment::AfterShow();
}

void TdlgUsuarioPcDep::PostData()
{
    TClientDataSet& row = *DataSet();
    // Without a tree this gives 0, which fails the check below just as an empty choice does.
    const int chosen = m_tree ? m_tree->DepID() : 0;
    if (chosen <= 0)
        throw ECliError(QStringLiteral("Antes debe seleccionar un depósito."));
    TField* deposit = row.FieldByName(QStringLiteral("DEP_ID"));
    if (deposit->IsNull() || deposit->AsInteger() != chosen)
        deposit->SetAsInteger(chosen);
    CheckNotAssigned(QStringLiteral("DEP_ID"), chosen,
                     QStringLiteral("El Depósito [%1] ya ha sido asignado al Usuario").arg(cbDepositos->text()));
    CopyComputer();
    row.FieldByName(QStringLiteral("DEP_DSCR"))->SetAsString(cbDepositos->text());
    // m_tree needs no null test here: a chosen id above 0 can only have come from it.
    row.FieldByName(QStringLiteral("DEP_CLASIF"))->SetAsString(m_tree->DepClasif());
    TdlgUsuarioPcAssignment::PostData();
    SetDefectoUnico(row.FieldByName(QStringLiteral("DEP_ID")));
}

#include "moc_uUsuarioPcDep.cpp"

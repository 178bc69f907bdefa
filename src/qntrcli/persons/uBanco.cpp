/*
 * Edits a bank as a person with two more pages, its branches and its accounts. The datasets belong
 * to the shared MDP module rather than to the dialog, so NewBanco and EditBanco close branches and
 * accounts before and after each run. Opening goes from person to branches to accounts, since
 * accounts are looked up by the branch's BCO_ID. On saving, PostData gives new branches their
 * owner and ApplyData sends the open datasets in a single call.
 */
#include "qntrcli/persons/uBanco.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RolePageActions.h"
#include "qntrcli/persons/uBancoSuc.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace BancoUnit {

constexpr int BankBzoID = 4;

} // namespace BancoUnit

TdlgBanco::TdlgBanco(QWidget* owner)
    : TdlgCustomPersona(owner)
    , dsBanco(BoundControls::SourceOf(*this, QStringLiteral("dsSucursales"), PersonsModules::MDP().tbBanco))
{
    tsSucursales = CreateComponent<TTabSheet>(QStringLiteral("tsSucursales"), pcDatos, QStringLiteral("Sucursales"));
    grdSucursales = CreateComponent<GridTableView>(QStringLiteral("grdSucursales"), tsSucursales);
    grdSucursales->SetDataSource(dsBanco);
    grdSucursales->AddFieldColumns({"NRO_SUC", "SUCURSAL"});
    (new QVBoxLayout(tsSucursales))->addWidget(grdSucursales);
    tsCuentas = CreateComponent<TTabSheet>(QStringLiteral("tsCuentas"), pcDatos, QStringLiteral("Cuentas"));
    frmBcoCta = CreateBzoCtaFrame(tsCuentas, QStringLiteral("frmBcoCta"));
    // The frame may be null; then the accounts page is hidden, and FormCreate and openAccounts
    // test the pointer again before using it.
    if (frmBcoCta) {
        frmBcoCta->SetBzoID(BancoUnit::BankBzoID);
        frmBcoCta->SetCtaTipoRaiz(2);
        frmBcoCta->barData()->setVisible(false);
        (new QVBoxLayout(tsCuentas))->addWidget(frmBcoCta);
        // Opens the accounts when their page is reached in case they are not open yet;
        // openAccounts does nothing if they are.
        connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
            if (pcDatos->ActivePage() == tsCuentas)
                openAccounts();
        });
    } else {
        tsCuentas->SetTabVisible(false);
    }
}

void TdlgBanco::FormCreate()
{
    SetCaption(QStringLiteral("Banco"));
    // These pages of the general person dialog are not offered for a bank.
    for (TTabSheet* page : {tsDomicilios, tsTelefonos, tsMails, tsHobbys, tsPersonas})
        page->SetTabVisible(false);
    TdlgCustomPersona::FormCreate();
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    TFBClientDataSet* branches = PersonsModules::MDP().tbBanco;
    // Branches are never deleted from here: vouchers and cheques name them.
    AddRolePageActions(*this, tsSucursales, branches,
                       {[] { ExecuteInsert<TdlgBancoSuc>(false); }, [] { ExecuteEdit<TdlgBancoSuc>(false); }, {}});
    if (frmBcoCta) {
        // The account prefix and name are set just before inserting, from the current branch's
        // COD_BCO and the person as it stands then, so edits made in this dialog are taken up.
        AddRolePageActions(*this, tsCuentas, PersonsModules::MDP().tbCuenta,
                           {[this] {
                                TMDP& mdp = PersonsModules::MDP();
                                frmBcoCta->SetNroCtaPrefijo(
                                    mdp.tbBanco->FieldByName(QStringLiteral("COD_BCO"))->AsString());
                                frmBcoCta->SetCtaNombre(PersonDisplayName(*mdp.tbPersona));
                                frmBcoCta->InsertData();
                            },
                            [this] { frmBcoCta->EditData(); }, [this] { frmBcoCta->DeleteData(); }});
    }
}

void TdlgBanco::OpenRolData(int& /*Count*/)
{
    TFBClientDataSet* branches = PersonsModules::MDP().tbBanco;
    branches->Close();
    // A bank not yet stored has a PerID below 1, and the query is then given -1. The dataset is
    // closed first so that reopening reads with the new value.
    branches->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID() < 1 ? -1 : PerID());
    branches->Open();
    openAccounts();
}

// The bank's accounts hang from its branch.
void TdlgBanco::openAccounts()
{
    TFBClientDataSet* branches = PersonsModules::MDP().tbBanco;
    // An open accounts dataset is left alone, so changes pending in it survive a page switch, and
    // so the accounts stay those of the branch that was current when they were opened.
    if (!frmBcoCta || PersonsModules::MDP().tbCuenta->Active() || !branches->Active())
        return;
    const TField* branch = branches->FieldByName(QStringLiteral("BCO_ID"));
    // With no branch, or one without a BCO_ID, the frame gets -1 as its entity.
    frmBcoCta->SetEntID(branches->IsEmpty() || branch->IsNull() ? -1 : branch->AsInteger());
    frmBcoCta->OpenData();
}

// Puts the person back in edit state after a failed save; a dataset that is closed or already
// being edited is not touched.
void TdlgBanco::backToEdit()
{
    TFBClientDataSet* person = PersonsModules::MDP().tbPersona;
    if (person->Active() && !person->IsEditing())
        person->Edit();
}

// The base posts the person first, and its PER_ID is then copied to branches that have none or a
// negative one. With person 57, a branch holding -1 becomes 57 and one already holding 57 is not
// edited, so it gains no needless change.
void TdlgBanco::PostData()
{
    TdlgCustomPersona::PostData();
    TMDP& mdp = PersonsModules::MDP();
    const int perID = mdp.tbPersona->FieldByName(QStringLiteral("PER_ID"))->AsInteger();
    TFBClientDataSet* branches = mdp.tbBanco;
    branches->DisableControls();
    // Controls are enabled again even if a Post throws; otherwise the bound grid would stay
    // frozen.
    const auto enableAtEnd = qScopeGuard([&] { branches->EnableControls(); });
    for (branches->First(); !branches->Eof(); branches->Next()) {
        TField* owner = branches->FieldByName(QStringLiteral("PER_ID"));
        if (owner->IsNull() || owner->AsInteger() < 0) {
            branches->Edit();
            owner->SetAsInteger(perID);
            branches->Post();
        }
    }
}

void TdlgBanco::ApplyData(bool& Handled)
{
    Handled = true;
    TMDP& mdp = PersonsModules::MDP();
    try {
        // Person and branches are always sent, person first, while accounts and images join only
        // if open.
        TFBClientDataSets dataSets{mdp.tbPersona, mdp.tbBanco};
        if (mdp.tbCuenta->Active())
            dataSets.append(mdp.tbCuenta);
        if (mdp.tbImages->Active())
            dataSets.append(mdp.tbImages);
        Variant ownerData;
        mdp.ApplyUpdatesMulti(dataSets, true, ownerData);
    } catch (...) {
        // The person returns to edit state and the same exception goes on to the caller, so the
        // user can correct the data and save again.
        backToEdit();
        throw;
    }
}

void TdlgBanco::CancelDataUpdates()
{
    TdlgCustomPersona::CancelDataUpdates();
    TMDP& mdp = PersonsModules::MDP();
    for (TFBClientDataSet* dataSet : {mdp.tbPersona, mdp.tbBanco}) {
        if (dataSet->Active())
            dataSet->CancelUpdates();
    }
}

// Pending changes in branches or accounts count as changes of the bank, even if the person itself
// is untouched. Active is tested first so that a closed dataset is not asked for its count.
bool TdlgBanco::IsDataModified()
{
    TMDP& mdp = PersonsModules::MDP();
    return TdlgCustomPersona::IsDataModified() || (mdp.tbBanco->Active() && mdp.tbBanco->ChangeCount() >= 1)
        || (mdp.tbCuenta->Active() && mdp.tbCuenta->ChangeCount() >= 1);
}

// The accounts must start closed: openAccounts skips an open dataset, so rows left from another
// bank would be shown for this one.
int NewBanco()
{
    TMDP& mdp = PersonsModules::MDP();
    mdp.tbBanco->Close();
    mdp.tbCuenta->Close();
    // The guard closes both datasets on every way out, exceptions included, and only after the
    // dialog's result has been obtained.
    const auto closeAtEnd = qScopeGuard([&] {
        mdp.tbBanco->Close();
        mdp.tbCuenta->Close();
    });
    return NewPersonaRol<TdlgBanco>(BancoUnit::BankBzoID, -1);
}

// Unlike NewBanco, this opens the branches for PerID before the dialog is run; OpenRolData closes
// and reads them again when it is called.
int EditBanco(int PerID)
{
    TMDP& mdp = PersonsModules::MDP();
    mdp.tbBanco->Close();
    mdp.tbCuenta->Close();
    const auto closeAtEnd = qScopeGuard([&] {
        mdp.tbBanco->Close();
        mdp.tbCuenta->Close();
    });
    mdp.tbBanco->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(PerID);
    mdp.tbBanco->Open();
    return NewPersonaRol<TdlgBanco>(BancoUnit::BankBzoID, PerID);
}

#include "moc_uBanco.cpp"

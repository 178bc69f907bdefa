/*
 * Points the shared tbCuenta dataset at one owner's accounts and runs the account dialog over it.
 * Open filters by the public fields and run passes them on as positional parameters, so callers
 * fill them in first.
 */
#include "qntrcli/treasury/uCuentaDataManager.h"

#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uCuenta.h"
#include "vcl/ModalResult.h"

void TCuentaDataManager::Open()
{
    TFBClientDataSet* accounts = PersonsModules::MDP().tbCuenta;
    accounts->Close();
    accounts->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(BzoID);
    accounts->Params().ParamByName(QStringLiteral("ID")).SetAsInteger(ID);
    // The dataset is shared, so a condition left by an earlier Open must go before a new one is
    // added.
    accounts->ClearConditions();
    if (CtaIDFilter > 0)
        accounts->AddCondition(QStringLiteral("CTA_ID"), CtaIDFilter, coEqual, true);
    accounts->Open();
}

void TCuentaDataManager::Close()
{
    TFBClientDataSet* accounts = PersonsModules::MDP().tbCuenta;
    accounts->ClearConditions();
    accounts->Close();
}

int TCuentaDataManager::run(int Mode, bool Apply)
{
    auto dialog = CreateUnownedForm<TdlgCuenta>();
    dialog->SetApplyChanges(Apply);
    return dialog->ShowWithParamsNoResult(
        {Mode, 0, BzoID, ID, CtaTipoRaiz, NroCtaPrefijo, CtaNombre, PrintButton});
}

void TCuentaDataManager::ViewCta()
{
    run(dmView, false);
}

bool TCuentaDataManager::InsertCta()
{
    return run(dmInsert, ApplyChanges) == mrOk;
}

bool TCuentaDataManager::EditCta()
{
    return run(dmEdit, ApplyChanges) == mrOk;
}

bool TCuentaDataManager::DeleteCta()
{
    // Acts on the row the cursor stands on, so the list must be open and positioned.
    PersonsModules::MDP().tbCuenta->Delete();
    return true;
}

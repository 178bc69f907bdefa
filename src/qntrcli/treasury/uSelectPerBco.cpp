/*
 * Lists the bank accounts of one person, to pick one or to maintain them. Changes do not go
 * through the list: they use the shared tbPerBancoAbm dataset, which openAccount() loads with a
 * single account for the editing dialog. After an accepted edit the list is refreshed. After an
 * insert the list is narrowed to the new account and the select action is run on it, so GetResult
 * can return it like a row picked by hand.
 */
#include "qntrcli/treasury/uSelectPerBco.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uPerBanco.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

#include <QBoxLayout>
#include <QLabel>
#include <QScopeGuard>

namespace SelectPerBcoUnit {

const QString AccountKey = QStringLiteral("PER_BCO_ID");

// The edit dataset opened on one account (-1: a new one).
TFBClientDataSet& openAccount(int PerBcoID)
{
    // This dataset belongs to the persons module and is shared. It is closed first so that the new
    // key is used when it opens, and whoever calls openAccount() has to close it again.
    TFBClientDataSet& account = *PersonsModules::MDP().tbPerBancoAbm;
    account.Close();
    account.Params().ParamByName(AccountKey).SetValue(PerBcoID);
    account.Open();
    return account;
}

} // namespace SelectPerBcoUnit

TdlgSelectPerBco::TdlgSelectPerBco(QWidget* owner)
    : TSearchSelect(owner)
    , tbPerBancos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerBancos")))
    , dsPerBancos(CreateComponent<TDataSource>(QStringLiteral("dsPerBancos")))
    , lbPersona(new QLabel(pnlData()))
{
    BindList(*this, *tbPerBancos, *dsPerBancos, PersonsModules::MDO().shcMDO(), QStringLiteral("prPerBancos"),
             {{"DEFECTO", "Predet."},
              {"PER_BCO_ID", "Id."},
              {"COD_BCO", "Cód. Banco"},
              {"NRO_SUC", "Nº Suc."},
              {"BCO_RZ_SOC", "Banco"},
              {"CBU_NRO", "CBU"},
              {"CBU_ALIAS", "CBU Alias"},
              {"NOM_SUC", "Sucursal"},
              {"CTA_TIPO", "Tipo Cuenta"},
              {"CTA_NRO", "Nº Cuenta"},
              {"MAIL", "E-Mail"}});
    lbPersona->setObjectName(QStringLiteral("lbPersona"));
    if (auto* rows = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        rows->insertWidget(0, lbPersona);
}

void TdlgSelectPerBco::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Cuentas bancarias"));
    // The accounts are kept from here: their actions are in sight.
    SetShowNavBar(true);
    acInsert()->SetOnExecute([this](TAction&) { newAccount(); });
    acEdit()->SetOnExecute([this](TAction&) { editAccount(); });
    acDelete()->SetOnExecute([this](TAction&) { deleteAccount(); });
    // The list is only read: an account is deleted through its edit dataset.
    acDelete()->SetOnUpdate([this](TAction& action) { action.SetEnabled(DataSetHasRows()); });
}

void TdlgSelectPerBco::SetParams(const Variant& Params)
{
    TSearchSelect::SetParams(Params);
    const Variant perID = GetParam(Params, 0, -1);
    // A null or empty person counts as -1, the value the other methods take as nobody.
    m_perID = perID.isEmptyOrNull() ? -1 : perID.toInt();
}

void TdlgSelectPerBco::BeforeShow()
{
    TSearchSelect::BeforeShow();
    lbPersona->setText(m_perID > 0 ? PersonsModules::MDP().GetPerRzSoc(m_perID) : QString());
}

void TdlgSelectPerBco::BeforeSearch()
{
    // Added even when there is no person: the comparison with -1 then keeps the list from offering
    // the accounts of everyone.
    tbPerBancos->AddCondition(QStringLiteral("PER_BANCO.PER_ID"), m_perID, coEqual, false);
}

int TdlgSelectPerBco::currentID() const
{
    return RoleListID(*tbPerBancos, "PER_BCO_ID");
}

void TdlgSelectPerBco::newAccount()
{
    using namespace SelectPerBcoUnit;
    // A new account needs an owner, so without a person the action does nothing.
    if (m_perID <= 0)
        return;
    TFBClientDataSet& account = openAccount(-1);
    // The guard closes the shared dataset on each way out, be it a cancel, an early return or an
    // exception.
    const auto closeAtEnd = qScopeGuard([&] { account.Close(); });
    if (RunPerBanco(account, true, m_perID, false, dmInsert) != mrOk)
        return;
    // Read while the edit dataset is still open, as the guard closes it on return. An id of 0 or
    // less leaves the list and the choice untouched.
    const int created = account.FieldByName(AccountKey)->AsInteger();
    if (created <= 0)
        return;
    // The new account is the one chosen.
    tbPerBancos->Close();
    // The clerk's last search could exclude the new account, for instance if it was for another
    // bank. All conditions are dropped, the person's too, because PER_BCO_ID alone finds the row.
    tbPerBancos->ClearConditions();
    tbPerBancos->AddCondition(QStringLiteral("PER_BANCO.PER_BCO_ID"), created, coEqual, false);
    tbPerBancos->Open();
    // The select action works on the current row, so the list has to be reopened on the new
    // account first.
    acSelect()->Execute();
}

void TdlgSelectPerBco::editAccount()
{
    using namespace SelectPerBcoUnit;
    const int current = currentID();
    if (current <= 0)
        return;
    TFBClientDataSet& account = openAccount(current);
    const auto closeAtEnd = qScopeGuard([&] { account.Close(); });
    // A cancelled edit changes nothing in the list, so only mrOk costs a refresh.
    if (RunPerBanco(account, true, m_perID, false, dmEdit) == mrOk)
        tbPerBancos->Refresh();
}

void TdlgSelectPerBco::deleteAccount()
{
    const int current = currentID();
    if (current > 0)
        DeleteByParamConfirm(*PersonsModules::MDP().tbPerBancoAbm, SelectPerBcoUnit::AccountKey, current, tbPerBancos);
}

void TdlgSelectPerBco::GetResult(Variant& Result)
{
    // Callers find the values by position, from PER_BCO_ID at 0 to CTA_TIPO at 10, so the order of
    // the names must not change. BCO_ID is returned although the grid has no column for it.
    VariantArray items;
    for (const char* name : {"PER_BCO_ID", "BCO_ID", "COD_BCO", "BCO_RZ_SOC", "NRO_SUC", "NOM_SUC", "CBU_NRO",
                             "CBU_ALIAS", "CTA_NRO", "MAIL", "CTA_TIPO"})
        items.append(tbPerBancos->FieldByName(QString::fromLatin1(name))->Value());
    Result = Variant(items);
}

#include "moc_uSelectPerBco.cpp"

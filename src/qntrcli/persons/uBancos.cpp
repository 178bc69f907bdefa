/*
 * Connects the bank list window to its dataset and actions. The constructor binds the list to the
 * provider "prBancos" and gives insert and edit their handlers, which hand over to the bank
 * dialog.
 */
#include "qntrcli/persons/uBancos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uBanco.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndBancos::TwndBancos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbBancos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbBancos")))
    , dsBancos(CreateComponent<TDataSource>(QStringLiteral("dsBancos")))
{
    BindRoleList(*this, *tbBancos, *dsBancos, QStringLiteral("prBancos"), {{"COD_BCO"}, {"RZ_SOC"}, {"CUIT"}});
    acInsert()->SetOnExecute([](TAction&) { NewBanco(); });
    acEdit()->SetOnExecute([this](TAction&) {
        // Only a positive id opens the dialog, and only mrOk re-reads the row, so a cancelled edit
        // leaves the list untouched.
        const int id = RoleListID(*tbBancos, "PER_ID");
        if (id > 0 && EditBanco(id) == mrOk)
            tbBancos->RefreshRecord();
    });
    acView()->SetOnExecute([](TAction&) {});
}

void TwndBancos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Bancos"));
}

#include "moc_uBancos.cpp"

/*
 * Searches providers, lets the user add or edit one on the way, and returns the current row as a
 * six-slot array. After a successful insert the list is reloaded with just the new provider and
 * the select action is run, so the user need not search for it.
 */
#include "qntrcli/persons/uSelectProveedor.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uProveedor.h"
#include "qntrcli/persons/uProveedores.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TdlgSelectProveedor::TdlgSelectProveedor(QWidget* owner)
    : TSearchSelect(owner)
    , tbProveedores(CreateComponent<TFBClientDataSet>(QStringLiteral("tbProveedores")))
    , dsProveedores(CreateComponent<TDataSource>(QStringLiteral("dsProveedores")))
{
    BindRoleList(*this, *tbProveedores, *dsProveedores, QStringLiteral("prProveedores"),
                 {{"COD_PROV"}, {"RZ_SOC"}, {"NOM_FANTASIA"}, {"CUIT"}, {"IVA_CLASIF"}, {"NRO_TEL"}, {"DOMICILIO"},
                  {"LOCALIDAD"}, {"PROVINCIA"}, {"MAIL"}, {"CONV_MULTI"}});
    acInsert()->SetOnExecute([this](TAction&) { insertProveedor(); });
    acEdit()->SetOnExecute([this](TAction&) { EditListedProveedor(*tbProveedores); });
}

void TdlgSelectProveedor::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Proveedores"));
}

void TdlgSelectProveedor::insertProveedor()
{
    // A dialog closed with anything but mrOk leaves the current list and its conditions untouched.
    if (NewProveedor() != mrOk)
        return;
    // Asked of the server by this session, so a provider another clerk saved
    // meanwhile is never the one returned.
    const int provID = PersonsModules::MDP().GetLastProvID();
    // An id below 1 means there is no provider to fetch, and the list stays as it was.
    if (provID < 1)
        return;
    tbProveedores->Close();
    // Earlier search conditions must go, or the new provider could be filtered out by them.
    tbProveedores->ClearConditions();
    tbProveedores->AddCondition(QStringLiteral("PROV_ID"), provID, 1, false);
    tbProveedores->Open();
    // Runs the same action as a choice by hand, with the new provider as the row to return.
    acSelect()->Execute();
}

void TdlgSelectProveedor::GetResult(Variant& Result)
{
    VariantArray items;
    for (const char* name : {"PROV_ID", "PER_ID", "COD_PROV", "RZ_SOC", "NOM_FANTASIA", "CUIT"})
        items.append(tbProveedores->FieldByName(QString::fromLatin1(name))->Value());
    Result = Variant(items);
}

#include "moc_uSelectProveedor.cpp"

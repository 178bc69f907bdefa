#include "qntrcli/persons/uAfiliados.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiliado.h"
#include "qntrcli/persons/uCliView.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"

#include <QScopeGuard>

TwndAfiliados::TwndAfiliados(QWidget* owner)
    : TwndClientes(owner, 2, QStringLiteral("prAfiliados"), QStringLiteral("Afiliados"))
    , acCliPosConsol(CreateAction(QStringLiteral("acCliPosConsol"), QStringLiteral("Posición consolidada")))
    , acInsUifMatriz(CreateAction(QStringLiteral("acInsUifMatriz"), QStringLiteral("Agregar matriz")))
{
    acCliPosConsol->SetHint(QStringLiteral("Ver posición consolidada del socio seleccionado"));
    acCliPosConsol->SetOnExecute([this](TAction&) { showPosConsol(); });
    acCliPosConsol->SetOnUpdate(
        [this](TAction& self) { self.SetEnabled(tbClientes->Active() && !tbClientes->IsEmpty()); });
    // A double click on a member opens its consolidated position.
    acView()->SetOnExecute([this](TAction&) { showPosConsol(); });
    acInsUifMatriz->SetHint(
        QStringLiteral("Agregar un nueva matriz / perfil transaccional (disponible con la pieza 5)"));
    acInsUifMatriz->SetEnabled(false);
    acInsUifMatriz->SetOnUpdate([](TAction& self) { self.SetEnabled(false); });
    nbData()->AddLink(acCliPosConsol);
    nbData()->AddLink(acInsUifMatriz);
}

void TwndAfiliados::showPosConsol()
{
    if (!tbClientes->Active() || tbClientes->IsEmpty())
        return;
    ShowCliView(tbClientes->FieldByName(QStringLiteral("CLI_ID"))->AsInteger(), MD().GetServerDate());
}

void TwndAfiliados::InsertRecord() { InsertAfiliado(); }

void TwndAfiliados::EditRecord()
{
    if (CurrentCliID() >= 1)
        EditAfiliado(*tbClientes);
}

void InsertAfiliado()
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    NewCliente<TdlgAfiliado>(2);
}

bool EditAfiliado(TFBClientDataSet& List)
{
    TFBClientDataSet* client = PersonsModules::MDP().tbCliente;
    client->Close();
    const auto closeAtEnd = qScopeGuard([client] { client->Close(); });
    if (EditCliente<TdlgAfiliado>(List.FieldByName(QStringLiteral("CLI_ID"))->AsInteger()) != mrOk)
        return false;
    List.Close();
    List.Open();
    return true;
}

#include "moc_uAfiliados.cpp"

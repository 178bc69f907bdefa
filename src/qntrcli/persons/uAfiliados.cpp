#include "qntrcli/persons/uAfiliados.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uAfiliado.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

TwndAfiliados::TwndAfiliados(QWidget* owner)
    : TwndClientes(owner, 2, QStringLiteral("prAfiliados"), QStringLiteral("Afiliados"))
{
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

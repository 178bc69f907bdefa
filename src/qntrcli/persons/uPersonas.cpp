/*
 * Lists persons in a search browser fed by its own client dataset, which reads from the persons
 * module's server through the prPerSelect provider. The constructor wires dataset, source, grid
 * and actions in that order, and the actions lead to the private insert and edit methods. Viewing
 * does nothing.
 */
#include "qntrcli/persons/uPersonas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uPersona.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

TwndPersonas::TwndPersonas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbPersonas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonas")))
    , dsPersonas(CreateComponent<TDataSource>(QStringLiteral("dsPersonas")))
{
    tbPersonas->SetRemoteServer(&PersonsModules::MDP().shcMDP());
    tbPersonas->SetProviderName(QStringLiteral("prPerSelect"));
    dsPersonas->SetDataSet(tbPersonas);
    grdBrowser()->SetDataSource(dsPersonas);
    AddPersonColumns(*grdBrowser(),
                     {"RZ_SOC", "CUIT", "SEXO", "FEC_NAC", "DOMICILIO", "LOCALIDAD", "DEPARTAMENTO", "PROVINCIA",
                      "NRO_TEL", "MAIL", "Laboral"},
                     {"PER_ID", "APELLIDO", "APELLIDO_MATERNO", "NOMBRES", "NRO_DOC", "FEC_DEFUN", "FEC_INI_ACTIV",
                      "WEB", "NRO_MATRICULA", "SIGLA", "OBRA_SOCIAL", "PER_REL_COUNT", "CONV_MULTI", "ES_PEP",
                      "ES_SUJETO_OBLIGADO", "FEC_CONSTITUCION", "FEC_INSCRIP", "NRO_INSCRIP"});
    acInsert()->SetOnExecute([this](TAction&) { insertPersona(); });
    acEdit()->SetOnExecute([this](TAction&) { editPersona(); });
    // Viewing a person has no window of its own.
    acView()->SetOnExecute([](TAction&) {});
}

void TwndPersonas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Personas"));
}

void TwndPersonas::insertPersona()
{
    // The result is not used, so a person added here is not fetched into the list by this method.
    NewPersona();
}

void TwndPersonas::editPersona()
{
    // A closed or empty list has no current row to take PER_ID from, so editing ends here without
    // a dialog. Otherwise the row is refreshed only when the dialog returns mrOk; any other result
    // leaves the list as it was.
    if (!tbPersonas->Active() || tbPersonas->IsEmpty())
        return;
    if (EditPersona(tbPersonas->FieldByName(QStringLiteral("PER_ID"))->AsInteger()) == mrOk)
        tbPersonas->RefreshRecord();
}

#include "moc_uPersonas.cpp"

/*
 * Lists the companies served by the prEmpresas provider in a search browser and sends its insert
 * and edit actions to the company dialog.
 */
#include "qntrcli/persons/uEmpresas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uEmpresa.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndEmpresas::TwndEmpresas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbEmpresas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbEmpresas")))
    , dsEmpresas(CreateComponent<TDataSource>(QStringLiteral("dsEmpresas")))
{
    BindRoleList(*this, *tbEmpresas, *dsEmpresas, QStringLiteral("prEmpresas"),
                 {{"RZ_SOC", "Razón Social"}, {"TELEFONO", "Teléfono"}, {"DOMICILIO"}, {"LOCALIDAD"}, {"PROVINCIA"},
                  {"CUIT"}, {"IVA_CLASIF", "Cond. I.V.A."}});
    acInsert()->SetOnExecute([](TAction&) { NewEmpresa(); });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbEmpresas, "EMP_ID");
        // An id of zero or less opens no dialog, and a dialog closed without mrOk leaves the row
        // as it was read.
        if (id > 0 && EditEmpresa(id) == mrOk)
            tbEmpresas->RefreshRecord();
    });
    acView()->SetOnExecute([](TAction&) {});
}

void TwndEmpresas::FormCreate()
{
    // The base runs first so that the caption set here is the last one.
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Empresas"));
}

#include "moc_uEmpresas.cpp"

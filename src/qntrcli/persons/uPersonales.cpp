/*
 * Lists the staff in a search browser and opens the staff dialog from its actions. BindRoleList
 * ties dataset, source, provider and columns together, and the view action does nothing.
 */
#include "qntrcli/persons/uPersonales.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/persons/uPersonal.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndPersonales::TwndPersonales(QWidget* owner)
    : TSearchBrowser(owner)
    , tbPersonales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPersonales")))
    , dsPersonales(CreateComponent<TDataSource>(QStringLiteral("dsPersonales")))
{
    BindRoleList(*this, *tbPersonales, *dsPersonales, QStringLiteral("prPersonales"),
                 {{"PERSONAL_ID"}, {"LEGAJO"}, {"RZ_SOC"}, {"NOM_FANTASIA", "Nombre de Fantasía"}});
    acInsert()->SetOnExecute([](TAction&) { NewPersonal(); });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbPersonales, "PERSONAL_ID");
        // An id below 1 opens no dialog. The row is read again only on mrOk; the insert action
        // drops its result and reads nothing again.
        if (id > 0 && EditPersonal(id) == mrOk)
            tbPersonales->RefreshRecord();
    });
    acView()->SetOnExecute([](TAction&) {});
}

void TwndPersonales::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Personal"));
}

#include "moc_uPersonales.cpp"

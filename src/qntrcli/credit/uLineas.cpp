#include "qntrcli/credit/uLineas.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/credit/uLinea.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/RoleLists.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

TwndLineas::TwndLineas(QWidget* owner)
    : TSearchBrowser(owner)
    , tbLineas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLineas")))
    , dsLineas(CreateComponent<TDataSource>(QStringLiteral("dsLineas")))
{
    BindList(*this, *tbLineas, *dsLineas, PersonsModules::MDG().shcMDG(), QStringLiteral("prLineasCredito"),
             {{"LN_CRED_ID"}, {"LN_COD"}, {"LN_DESCRIPCION"}, {"CbteDscr"}, {"MONEDA"}, {"FEC_INI"}, {"FEC_FIN"},
              {"CUOTA_MIN"}, {"CUOTA_MAX"}, {"CAP_MIN"}, {"CAP_MAX"}, {"WEB_ENABLED"}});
    SetAllowDelete(false);
    acInsert()->SetOnExecute([this](TAction&) {
        if (RunLinea(-1, dmInsert) == mrOk)
            tbLineas->Refresh();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbLineas, "LN_CRED_ID");
        if (id >= 0 && RunLinea(id, dmEdit) == mrOk)
            tbLineas->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbLineas, "LN_CRED_ID");
        if (id >= 0)
            RunLinea(id, dmView);
    });
}

void TwndLineas::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Líneas"));
}

#include "moc_uLineas.cpp"

/*
 * Lists the goods and starts their insertion, editing and deletion from the browser's actions. The
 * list has its own data set, while the dialog works on the goods set of the data module;
 * InsertMerc and EditMercRow therefore close that set before and after each run. The list is
 * refreshed only after a successful edit or deletion.
 */
#include "qntrcli/stock/uMercaderias.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uMercaderia.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

TwndMercaderias::TwndMercaderias(QWidget* owner)
    : TSearchBrowser(owner)
    , tbMercaderias(CreateComponent<TFBClientDataSet>(QStringLiteral("tbMercaderias")))
    , dsMercaderias(CreateComponent<TDataSource>(QStringLiteral("dsMercaderias")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    // Each pair is a field of the list and the caption of its column.
    BindList(*this, *tbMercaderias, *dsMercaderias, m_shcMDA, QStringLiteral("prMercaderias"),
             {{"MERC_ID", "Id."},
              {"ART_ID", "Art. Id."},
              {"COD_ART", "Código"},
              {"DESCRIPCION", "Descripción"},
              {"FEC_BAJA", "Fecha baja"},
              {"FAMILIA", "Familia"},
              {"STOCK", "Stock"},
              {"SERIAL", "Serial"},
              {"SERIAL_MULTISELECT", "Multiselec."},
              {"SERIAL_AUTO_CONCAT", "Concatena serial"},
              {"ART_DSCR_EDIT", "Edita texto"},
              {"ART_PR_EDIT", "Edita precio"},
              {"GTIA_TIEMPO", "Garantía"},
              {"PERFIL", "Perfil"},
              {"MARCA", "Marca"},
              {"PAIS", "País"},
              {"ART_CATEG", "Categoría"},
              {"AFIP_ART_TIPO", "Tipo"},
              {"ProvReferencia", "Proveedor ref."}});
    acInsert()->SetOnExecute([](TAction&) {
        Variant result;
        InsertMerc(result);
    });
    acEdit()->SetOnExecute([this](TAction&) { EditMercRow(*tbMercaderias); });
    acView()->SetOnExecute([](TAction&) {});
    acDelete()->SetOnExecute([this](TAction&) { deleteArticle(); });
}

void TwndMercaderias::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Mercaderías"));
}

int TwndMercaderias::InsertMerc(Variant& Result)
{
    TFBClientDataSet& goods = *ArticleModules::MDA().tbMercaderia;
    // NewMerc leaves the goods set open, so the guard closes it here, also when an exception
    // passes through.
    const auto close = qScopeGuard([&goods] { goods.Close(); });
    goods.Close();
    return TdlgMercaderia::NewMerc(Result);
}

bool TwndMercaderias::EditMercRow(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "MERC_ID");
    // Without a positive id there is no row to edit, and the goods set is not touched.
    if (id <= 0)
        return false;
    TFBClientDataSet& goods = *ArticleModules::MDA().tbMercaderia;
    const auto close = qScopeGuard([&goods] { goods.Close(); });
    goods.Close();
    if (TdlgMercaderia::EditMerc(id) != mrOk)
        return false;
    // Only the edited row is read again, and only after mrOk, so a cancelled edit costs no
    // request.
    List.RefreshRecord();
    return true;
}

void TwndMercaderias::deleteArticle()
{
    // Deletion goes by ART_ID, whereas editing goes by MERC_ID: it is the article that is deleted.
    // The list is reloaded only if DeleteArticulo reports success.
    const int id = RoleListID(*tbMercaderias, "ART_ID");
    if (id > 0 && ArticleModules::MDA().DeleteArticulo(id))
        tbMercaderias->Refresh();
}

#include "moc_uMercaderias.cpp"

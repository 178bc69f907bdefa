/*
 * Lists the articles of group 3 and opens the social concept dialog on the selected one. The
 * constructor binds the list, fixes its group parameter and wires the actions, each of which
 * passes a key and a mode to run(). Since the dialog works on MDA's tbArticulo, the list learns of
 * an accepted edit only through a refresh of its record.
 */
#include "qntrcli/stock/uArtSociales.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtSocial.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

namespace ArtSocialesUnit {

constexpr int SocialGroup = 3;

// The concept dialog over MDA.tbArticulo, opened for the article and closed
// again whatever the dialog does.
int run(int ArtID, int Mode)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArticulo, "ART_ID", ArtID,
                                       [Mode] { return Execute<TdlgArtSocial>({Mode, 0}); });
}

} // namespace ArtSocialesUnit

TwndArtSociales::TwndArtSociales(QWidget* owner)
    : TSearchBrowser(owner)
    , tbArtSociales(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtSociales")))
    , dsArtSociales(CreateComponent<TDataSource>(QStringLiteral("dsArtSociales")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    using namespace ArtSocialesUnit;
    BindList(*this, *tbArtSociales, *dsArtSociales, m_shcMDA, QStringLiteral("prArtCptos"),
             {{"ART_ID", "Id."}, {"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"ART_CATEG", "Categoría"},
              {"FAMILIA", "Familia"}, {"ART_CLASIF", "Clasificación"}});
    // Hides the key from the clerk only; it stays a field of the list, where the edit and view
    // actions read it.
    grdBrowser()->SetColumnVisible(grdBrowser()->ColumnByFieldName(QStringLiteral("ART_ID")), false);
    tbArtSociales->Params().CreateParam(ftSmallint, QStringLiteral("ART_GRP_ID"), TParamType::Input);
    // Fixes the filter to the one group; the parameter must have been created by the line before.
    tbArtSociales->Params().ParamByName(QStringLiteral("ART_GRP_ID")).SetValue(SocialGroup);
    // A new concept shows in the list after the next search.
    acInsert()->SetOnExecute([](TAction&) { run(-1, dmInsert); });
    acEdit()->SetOnExecute([this](TAction&) {
        const int id = RoleListID(*tbArtSociales, "ART_ID");
        // A key that is not positive opens nothing, and a cancelled edit leaves the list row as it
        // was.
        if (id > 0 && run(id, dmEdit) == mrOk)
            tbArtSociales->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        // Viewing needs no refresh afterwards, so the result of run() is ignored.
        const int id = RoleListID(*tbArtSociales, "ART_ID");
        if (id > 0)
            run(id, dmView);
    });
}

void TwndArtSociales::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Conceptos sociales"));
}

#include "moc_uArtSociales.cpp"

/*
 * Sends an article group to the dialog that inserts or edits it, through a table of callbacks
 * built on first use. InsertArt and EditArt look the group up, run its callback and answer true
 * only when the modal result is mrOk. Groups 1, 3 and 4 run their dialogs inside onArticle, on the
 * record of MDA's tbArticulo, while groups 2, 5 and 6 hand over to dialog classes that take an id.
 * Group 8 chooses by the stored class and may use an editor set from outside, the one piece of
 * state kept between calls.
 */
#include "qntrcli/stock/uArticuloDispatch.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/uArtRetencion.h"
#include "qntrcli/persons/uCatalogMembers.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtCptos.h"
#include "qntrcli/stock/uArtSistema.h"
#include "qntrcli/stock/uArtSocial.h"
#include "qntrcli/stock/uArticulo.h"
#include "qntrcli/stock/uCajaCpto.h"
#include "qntrcli/stock/uMercaderia.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

#include <functional>

namespace ArticuloDispatchUnit {

using ArticleModules::MDA;

constexpr int WithholdingClass = 6;
constexpr int WithholdingDefinitionClass = 15;

// Insert callbacks pass -1 as ArtID and edit callbacks the stored id. The dialog has to start
// inside run, because it works on the record that tbArticulo is on at that moment.
int onArticle(int ArtID, const std::function<int()>& run)
{
    return ArticleModules::RunOnRecord(*MDA().tbArticulo, "ART_ID", ArtID, run);
}

int withholding(int Mode)
{
    const TCatalogMember* member = FindCatalogMember(QStringLiteral("acArtRetenciones"));
    return RunArtRetencionDialog(*member, Mode);
}

ArticuloDispatch::DefinitionEditor& definitionEditor()
{
    // A local static exists from the first call on, so the editor can be set before or after the
    // routes are built.
    static ArticuloDispatch::DefinitionEditor editor;
    return editor;
}

// A definition's article opens its definition; any other group 8 row the
// concept dialog.
int editWithholding(int ArtID)
{
    int clasif = 0;
    // This first pass only reads the class into a local, and its result 0 is ignored. With class
    // 15 and an editor set, the editor gets the bare id; class 15 without an editor falls through,
    // like class 6, and the record is opened again for the concept dialog.
    onArticle(ArtID, [&clasif] {
        clasif = ArticleModules::IntegerOr(*MDA().tbArticulo, "ART_CLASIF_ID", 0);
        return 0;
    });
    if (clasif == WithholdingDefinitionClass && definitionEditor())
        return definitionEditor()(ArtID);
    return onArticle(ArtID, [] { return withholding(dmEdit); });
}

int goodsOf(int ArtID)
{
    TMDO& mdo = ArticleModules::MDO();
    // The guard closes the goods sets on every way out, exceptions included, and only after the
    // returned MERC_ID has been read.
    const auto close = qScopeGuard([&mdo] { mdo.CloseMercaderia(); });
    mdo.OpenMercaderia(ArtID);
    return mdo.tbMercaderia->Active() && !mdo.tbMercaderia->IsEmpty()
               ? mdo.tbMercaderia->FieldByName(QStringLiteral("MERC_ID"))->AsInteger()
               : -1;
}

int editArticleOrGoods(int ArtID, int MercID)
{
    // Only 0 asks for a lookup. EditArt(2, 50) arrives here with MercID 0: if goodsOf finds 7, the
    // goods dialog opens on 7; if it answers -1, article 50 opens as a plain article. A caller
    // passing -1 skips the lookup.
    if (MercID == 0)
        MercID = goodsOf(ArtID);
    if (MercID <= 0) {
        TFBClientDataSet& article = *MDA().tbArticulo;
        const auto close = qScopeGuard([&article] { article.Close(); });
        article.Close();
        return TdlgArticulo::EditArt(ArtID);
    }
    TFBClientDataSet& goods = *MDA().tbMercaderia;
    const auto close = qScopeGuard([&goods] { goods.Close(); });
    goods.Close();
    return TdlgMercaderia::EditMerc(MercID);
}

struct Route
{
    int ArtGrpID;
    std::function<int()> Insert;
    // Empty: the group is not edited from here.
    std::function<int(int ArtID, int MercID)> Edit;
};

// Group 7 has no entry, and group 1 has an empty Edit, so it can be inserted but not edited.
const QList<Route>& routes()
{
    static const QList<Route> all{
        {1, [] { return onArticle(-1, [] { return ExecuteInsert<TdlgArtSistema>(false); }); }, {}},
        {2,
         [] {
             TFBClientDataSet& article = *MDA().tbArticulo;
             const auto close = qScopeGuard([&article] { article.Close(); });
             article.Close();
             return TdlgArticulo::NewArt();
         },
         editArticleOrGoods},
        {3, [] { return onArticle(-1, [] { return ExecuteInsert<TdlgArtSocial>(false); }); },
         [](int ArtID, int) {
             return onArticle(ArtID, [] {
                 // A withholding is stored as group 3 too; the social dialog
                 // would make it class 3 on saving.
                 if (ArticleModules::IntegerOr(*MDA().tbArticulo, "ART_CLASIF_ID", 0) == WithholdingClass)
                     return withholding(dmEdit);
                 return ExecuteEdit<TdlgArtSocial>(false);
             });
         }},
        {4, [] { return onArticle(-1, [] { return ExecuteInsert<TdlgCajaCpto>(false); }); },
         [](int ArtID, int) { return onArticle(ArtID, [] { return ExecuteEdit<TdlgCajaCpto>(false); }); }},
        {5, [] { return TdlgArtCptos::InsertArt(5); }, [](int ArtID, int) { return TdlgArtCptos::EditArt(ArtID); }},
        {6, [] { return TdlgArtCptos::InsertArt(6); }, [](int ArtID, int) { return TdlgArtCptos::EditArt(ArtID); }},
        {8, [] { return onArticle(-1, [] { return withholding(dmInsert); }); },
         [](int ArtID, int) { return editWithholding(ArtID); }},
    };
    return all;
}

const Route* routeOf(int ArtGrpID)
{
    for (const Route& route : routes())
        if (route.ArtGrpID == ArtGrpID)
            return &route;
    return nullptr;
}

} // namespace ArticuloDispatchUnit

namespace ArticuloDispatch {

void SetWithholdingDefinitionEditor(DefinitionEditor Editor)
{
    // Replaces the editor set before; an empty one sends class 15 articles to the concept dialog
    // again.
    ArticuloDispatchUnit::definitionEditor() = std::move(Editor);
}

bool InsertArt(int ArtGrpID)
{
    const ArticuloDispatchUnit::Route* route = ArticuloDispatchUnit::routeOf(ArtGrpID);
    return route && route->Insert() == mrOk;
}

bool EditArt(int ArtGrpID, int ArtID, int MercID)
{
    const ArticuloDispatchUnit::Route* route = ArticuloDispatchUnit::routeOf(ArtGrpID);
    // Edit is tested first because calling an empty std::function throws, and group 1 has one.
    return route && route->Edit && route->Edit(ArtID, MercID) == mrOk;
}

} // namespace ArticuloDispatch

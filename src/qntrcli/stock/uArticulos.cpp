/*
 * Shows the searchable list of articles and runs the article dialog for its insert and edit
 * actions. The list has its own set, tbArticulos, while the dialog works on MDA's tbArticulo, so a
 * saved change reaches the list only through a refresh. An insert repeats the whole search,
 * whereas an edit reloads just the current row.
 */
#include "qntrcli/stock/uArticulos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArticulo.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

#include <QScopeGuard>

TwndArticulos::TwndArticulos(QWidget* owner)
    : TSearchBrowser(owner)
    , tbArticulos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArticulos")))
    , dsArticulos(CreateComponent<TDataSource>(QStringLiteral("dsArticulos")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    BindList(*this, *tbArticulos, *dsArticulos, m_shcMDA, QStringLiteral("prArticulos"),
             {{"ART_ID", "Id."}, {"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"ART_CATEG", "Categoría"},
              {"FAMILIA", "Familia"}});
    // The saved article shows in the list at once, under the same search.
    acInsert()->SetOnExecute([this](TAction&) {
        if (InsertRecord())
            acRefresh()->Execute();
    });
    acEdit()->SetOnExecute([this](TAction&) { EditRecord(*tbArticulos); });
    // "Propiedades" shows nothing more than the list.
    acView()->SetOnExecute([](TAction&) {});
}

void TwndArticulos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Artículos"));
}

bool TwndArticulos::InsertRecord()
{
    TFBClientDataSet& article = *ArticleModules::MDA().tbArticulo;
    // Set before the first Close, so that tbArticulo is closed again after the dialog even if it
    // throws.
    const auto close = qScopeGuard([&article] { article.Close(); });
    article.Close();
    return TdlgArticulo::NewArt() == mrOk;
}

bool TwndArticulos::EditRecord(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "ART_ID");
    // Without a positive id there is no row to edit, and tbArticulo is left untouched.
    if (id <= 0)
        return false;
    TFBClientDataSet& article = *ArticleModules::MDA().tbArticulo;
    const auto close = qScopeGuard([&article] { article.Close(); });
    article.Close();
    if (TdlgArticulo::EditArt(id) != mrOk)
        return false;
    // Reached only after mrOk, so a cancelled edit costs no reload.
    List.RefreshRecord();
    return true;
}

#include "moc_uArticulos.cpp"

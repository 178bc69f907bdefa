/*
 * Describes the category tree to the shared browser: provider, key, a single column and two static
 * callbacks. Both callbacks run the category dialog on the shared tbArtCateg record through
 * RunOnRecord.
 */
#include "qntrcli/stock/uArtCategs.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtCateg.h"

TwndArtCategs::TwndArtCategs(QWidget* owner)
    : TwndArtTree(owner, {QStringLiteral("Categoría de Artículos"),
                          QStringLiteral("prArtCategs"),
                          QStringLiteral("ART_CATEG_ID"),
                          {{"ART_CATEG", "Categoría"}},
                          InsertRecord,
                          EditRecord})
{
}

int TwndArtCategs::InsertRecord(int ParentID)
{
    // The row is inserted before the dialog runs, because the dialog's controls are bound to
    // tbArtCateg and its post needs that row.
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArtCateg, "ART_CATEG_ID", -1, [ParentID] {
        ArticleModules::MDA().tbArtCateg->Insert();
        return TdlgArtCateg::InsertCateg(ParentID);
    });
}

int TwndArtCategs::EditRecord(int ArtCategID, TDataDialogMode Mode)
{
    // No parent is passed, so the dialog takes it from the record.
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArtCateg, "ART_CATEG_ID", ArtCategID,
                                       [Mode] { return Execute<TdlgArtCateg>({int(Mode), 0}); });
}

#include "moc_uArtCategs.cpp"

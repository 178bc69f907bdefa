/*
 * Supplies the shared tree-node dialog with the category record, its field names and captions, and
 * a category tree to pick the parent from.
 */
#include "qntrcli/stock/uArtCateg.h"

#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameArtCateg.h"

namespace ArtCategUnit {

const TArtTreeKind& kind()
{
    // Static because the base dialog keeps a reference to it, which has to stay valid as long as
    // the dialog.
    static const TArtTreeKind category{QStringLiteral("Clasificación"), "ART_CATEG_ID", "ART_CATEG",
                                       QStringLiteral("Categoría :"), nullptr, QStringLiteral("Depende de:")};
    return category;
}

} // namespace ArtCategUnit

TdlgArtCateg::TdlgArtCateg(QWidget* owner)
    : TdlgArtTreeNode(owner, ArtCategUnit::kind(), ArticleModules::MDA().tbArtCateg, new TfrmArtCateg())
{
}

int TdlgArtCateg::InsertCateg(int ParentID) { return Execute<TdlgArtCateg>({int(dmInsert), 0, ParentID}); }

#include "moc_uArtCateg.cpp"

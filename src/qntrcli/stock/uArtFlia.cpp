/*
 * Supplies the shared tree-node dialog with the family record, its field names and captions, and a
 * family tree to pick the parent from.
 */
#include "qntrcli/stock/uArtFlia.h"

#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameArtFlias.h"

namespace ArtFliaUnit {

const TArtTreeKind& kind()
{
    // Static because the base dialog keeps a reference to it. Naming NOTA here is what makes the
    // base add the note memo.
    static const TArtTreeKind family{QStringLiteral("Familia de Artículos"), "ART_FLIA_ID", "FAMILIA",
                                     QStringLiteral("Familia :"), "NOTA", QStringLiteral("Depende de :")};
    return family;
}

} // namespace ArtFliaUnit

TdlgArtFlia::TdlgArtFlia(QWidget* owner)
    : TdlgArtTreeNode(owner, ArtFliaUnit::kind(), ArticleModules::MDA().tbArtFlia, new TfrmArtFlias())
{
}

int TdlgArtFlia::InsertFlia(int ParentID) { return Execute<TdlgArtFlia>({int(dmInsert), 0, ParentID}); }

#include "moc_uArtFlia.cpp"

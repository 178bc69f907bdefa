/*
 * Describes the family tree to the shared browser: provider, key, two columns and two static
 * callbacks. The tree is drawn in the FAMILIA column instead of the first one, the id. Both
 * callbacks run the family dialog on the shared tbArtFlia record through RunOnRecord.
 */
#include "qntrcli/stock/uArtFlias.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtFlia.h"

TwndArtFlias::TwndArtFlias(QWidget* owner)
    : TwndArtTree(owner, {QStringLiteral("Familias de Artículos"),
                          QStringLiteral("prArtFlias"),
                          QStringLiteral("ART_FLIA_ID"),
                          {{"ART_FLIA_ID", "Id."}, {"FAMILIA", "Familia"}},
                          InsertRecord,
                          EditRecord,
                          QStringLiteral("FAMILIA")})
{
}

int TwndArtFlias::InsertRecord(int ParentID)
{
    // The row is inserted before the dialog runs, because the dialog's controls are bound to
    // tbArtFlia.
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArtFlia, "ART_FLIA_ID", -1, [ParentID] {
        ArticleModules::MDA().tbArtFlia->Insert();
        return TdlgArtFlia::InsertFlia(ParentID);
    });
}

int TwndArtFlias::EditRecord(int ArtFliaID, TDataDialogMode Mode)
{
    return ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArtFlia, "ART_FLIA_ID", ArtFliaID,
                                       [Mode] { return Execute<TdlgArtFlia>({int(Mode), 0}); });
}

#include "moc_uArtFlias.cpp"

/*
 * Keeps one process-wide function that runs the article dialog, and forwards each request to it
 * with its result unchanged.
 */
#include "qntrcli/core/uArticleDialogService.h"

#include "common/Exceptions.h"

namespace ArticleDialogServiceUnit {

TArticleDialogRunner& runner()
{
    static TArticleDialogRunner current;
    return current;
}

} // namespace ArticleDialogServiceUnit

void SetArticleDialogRunner(TArticleDialogRunner Runner)
{
    ArticleDialogServiceUnit::runner() = std::move(Runner);
}

bool RunArticleDialog(int Mode, int ArtGrpID, int ArtID)
{
    const TArticleDialogRunner& runner = ArticleDialogServiceUnit::runner();
    // Calling an empty std::function would throw std::bad_function_call; this gives a message the
    // user can read.
    if (!runner)
        throw Exception(QStringLiteral("Los conceptos no están disponibles."));
    return runner(Mode, ArtGrpID, ArtID);
}

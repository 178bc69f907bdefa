/*
 * Registers one function that opens the article dialogs for callers that know nothing of them,
 * choosing by mode and article group. Insert and edit go to the article dispatch, while viewing
 * loads the record and shows it here.
 */
#include "qntrcli/stock/ArticleDialogService.h"

#include "qntrcli/core/uArticleDialogService.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "qntrcli/stock/uCajaCpto.h"

namespace ArticleDialogServiceUnit {

constexpr int CashConcepts = 4;

bool viewCashConcept(int ArtID)
{
    ArticleModules::RunOnRecord(*ArticleModules::MDA().tbArticulo, "ART_ID", ArtID, [] {
        ExecuteView<TdlgCajaCpto>();
        return 0;
    });
    // Viewing changes nothing, so the answer is false whatever the dialog did.
    return false;
}

} // namespace ArticleDialogServiceUnit

void RegisterArticleDialogService()
{
    SetArticleDialogRunner([](int Mode, int ArtGrpID, int ArtID) {
        using namespace ArticleDialogServiceUnit;
        switch (Mode) {
        case dmInsert: return ArticuloDispatch::InsertArt(ArtGrpID);
        case dmEdit: return ArticuloDispatch::EditArt(ArtGrpID, ArtID);
        // For another group the test stops before the call: no dialog opens and the result is
        // false.
        case dmView: return ArtGrpID == CashConcepts && viewCashConcept(ArtID);
        }
        return false;
    });
}

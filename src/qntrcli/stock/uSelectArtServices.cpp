/*
 * Gives the core one call for picking an article, whichever of the three pickers has to run. The
 * source chooses the dialog together with the layout of its result, and the values found there are
 * copied into one common record.
 */
#include "qntrcli/stock/uSelectArtServices.h"

#include "qntrcli/core/uArticlePickerServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/stock/uSelectArt.h"
#include "qntrcli/stock/uSelectArtLstPr.h"
#include "qntrcli/stock/uSelectArtProv.h"
#include "vcl/ModalResult.h"

namespace SelectArtServicesUnit {

// Each picker returns its own list; the positions of the article's id,
// description and withdrawal date in it.
struct ResultLayout
{
    int artID;
    int descripcion;
    int fecBaja;
};

class ArticlePickers : public IArticlePickerServices
{
public:
    bool SelectArticle(int ArtSource, const VariantArray& Params, TPickedArticle& Picked) override
    {
        Variant result;
        int modal = mrCancel;
        // These positions fit TdlgSelectArt, so the default case leaves them alone.
        ResultLayout layout{0, 2, 4};
        switch (ArtSource) {
        case asPriceList:
            modal = ExecuteWithResult<TdlgSelectArtLstPr>(Params, result);
            layout = {2, 4, 5};
            break;
        case asProvider:
            modal = ExecuteWithResult<TdlgSelectArtProv>(Params, result);
            layout = {0, 3, 4};
            break;
        default:
            modal = ExecuteWithResult<TdlgSelectArt>(Params, result);
            break;
        }
        // The withdrawal date is the last position in each layout, so this single size test covers
        // all three reads below.
        if (modal != mrOk || !result.isArray() || result.array().size() <= layout.fecBaja)
            return false;
        Picked.ArtID = result[layout.artID].isEmptyOrNull() ? -1 : result[layout.artID].toInt();
        Picked.Descripcion = result[layout.descripcion].toString();
        Picked.FecBaja = result[layout.fecBaja];
        return Picked.ArtID > 0;
    }
};

} // namespace SelectArtServicesUnit

void RegisterArticlePickerServices()
{
    // Static because only its address is handed over: the object must outlive this call.
    static SelectArtServicesUnit::ArticlePickers pickers;
    SetArticlePickerServices(&pickers);
}

/*
 * Narrows the lists a service is built from and copies one choice over the rows that share a
 * voucher definition. The restricting functions set filters or conditions on what the caller
 * passes in, so the caller keeps the list and decides when to open it. SpreadOverVoucher instead
 * walks and posts the rows itself, then puts back the filter and the position.
 */
#include "qntrcli/services/ServiceConcepts.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uCbteService.h"

#include <QScopeGuard>

namespace ServiceConcepts {

namespace {
// The process's list of the article groups its concepts may come from.
constexpr int ArticleGroupsList = 23;
// The tax agency's article type of services.
constexpr int ServiceArticleType = 2;

// The id in a field, -1 when empty or below one.
int idOf(const Variant& value) { return value.isEmptyOrNull() || value.toInt() < 1 ? -1 : value.toInt(); }
int idOf(const TClientDataSet& rows, const char* name)
{
    return idOf(rows.FieldByName(QString::fromLatin1(name))->Value());
}
} // namespace

void RestrictConcepts(IArticleFrame& Frame)
{
    Frame.SetFilterArtGrpID(GetCbteService().GetPrcFilterIds(ServicesProcess, ArticleGroupsList));
    Frame.SetFilterAfipArtTipoID(ServiceArticleType);
}

void RestrictFunctions(TFBClientDataSet& Functions, int Category)
{
    Functions.Close();
    // Conditions left from an earlier category go first, so asking for 4 and then 6 leaves only 6.
    Functions.ClearConditions();
    Functions.AddCondition(QStringLiteral("EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"), Category, coEqual, true);
}

void ReleaseFunctions(TFBClientDataSet& Functions) { Functions.ClearConditions(); }

void OpenVoucherDefinitions(TFBClientDataSet& List)
{
    // Closed first so that opening it runs with the process id just set.
    List.Close();
    List.Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(ServicesProcess);
    List.Open();
}

void ShowFunction(TFBClientDataSet& Functions, const Variant& FunctionID)
{
    if (FunctionID.isEmptyOrNull() || !Functions.Locate(QStringLiteral("EXT_FUNC_ID"), FunctionID))
        return;
    ShowScriptText(FunctionID.toInt(), Functions.FieldByName(QStringLiteral("DESCRIPCION"))->AsString(),
                   Functions.FieldByName(QStringLiteral("FUNCION"))->AsString());
}

void SpreadOverVoucher(TFBClientDataSet& Rows, const char* Field, const Variant& Value, const char* ShownField,
                       const Variant& Shown)
{
    // Read before the loop moves the cursor, since the definition comes from the current row.
    const int definition = idOf(Rows, "CBTEDEF_ID");
    const TBookmark saved = Rows.GetBookmark();
    // Rows out of force (future or ended) may be hidden, but they share the
    // voucher all the same.
    const bool filtered = Rows.Filtered();
    Rows.DisableControls();
    Rows.SetFiltered(false);
    // Runs also when Edit or Post throws. The filter returns before the bookmark is tested, and
    // the controls come back last, so they show only the final position.
    const auto restore = qScopeGuard([&] {
        Rows.SetFiltered(filtered);
        if (Rows.BookmarkValid(saved))
            Rows.GotoBookmark(saved);
        Rows.EnableControls();
    });
    const int wanted = idOf(Value);
    for (Rows.First(); !Rows.Eof(); Rows.Next()) {
        // An empty value, 0 and a negative one all compare as -1, so clearing a field skips the
        // rows that have no id already. Rows that hold the wanted id are not posted again.
        if (idOf(Rows, "CBTEDEF_ID") != definition || idOf(Rows, Field) == wanted)
            continue;
        Rows.Edit();
        Rows.FieldByName(QString::fromLatin1(Field))->SetValue(Value);
        if (ShownField)
            Rows.FieldByName(QString::fromLatin1(ShownField))->SetValue(Shown);
        Rows.Post();
    }
}

} // namespace ServiceConcepts

#include "qntrcli/services/ServiceConcepts.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uCbteService.h"

namespace ServiceConcepts {

namespace {
// The script functions that price services.
constexpr int FunctionCategory = 4;
// The process's list of the article groups its concepts may come from.
constexpr int ArticleGroupsList = 23;
// The tax agency's article type of services.
constexpr int ServiceArticleType = 2;
} // namespace

void RestrictConcepts(IArticleFrame& Frame)
{
    Frame.SetFilterArtGrpID(GetCbteService().GetPrcFilterIds(ServicesProcess, ArticleGroupsList));
    Frame.SetFilterAfipArtTipoID(ServiceArticleType);
}

void RestrictFunctions(TFBClientDataSet& Functions)
{
    Functions.Close();
    Functions.ClearConditions();
    Functions.AddCondition(QStringLiteral("EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"), FunctionCategory, coEqual, true);
}

void ReleaseFunctions(TFBClientDataSet& Functions) { Functions.ClearConditions(); }

void OpenVoucherDefinitions(TFBClientDataSet& List)
{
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

} // namespace ServiceConcepts

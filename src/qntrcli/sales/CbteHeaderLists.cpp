#include "qntrcli/sales/CbteHeaderLists.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"

namespace CbteHeaderListsUnit {

constexpr quint8 opEqual = 1;
constexpr int FixedRatesCategory = 1;

TFBClientDataSet& list(const QString& Name) { return *RequireModule<TMDL>().List(Name); }

} // namespace CbteHeaderListsUnit

namespace CbteHeaderLists {

using namespace CbteHeaderListsUnit;

TFBClientDataSet& OpenTasasIntFijas()
{
    TFBClientDataSet& rates = list(QStringLiteral("tbTasasInt"));
    rates.Close();
    rates.ClearConditions();
    rates.Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetValue(FixedRatesCategory);
    rates.AddCondition(QStringLiteral("IS_FIXED"), QStringLiteral("S"), opEqual, false);
    rates.Open();
    return rates;
}

TFBClientDataSet& OpenCbteGruposPrc(int PrcID, TField& CbteGrpID)
{
    TFBClientDataSet& groups = list(QStringLiteral("tbCbteGruposPrc"));
    groups.Close();
    groups.Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(PrcID);
    groups.Open();
    if (groups.RecordCount() == 1) {
        groups.First();
        CbteGrpID.SetValue(groups.FieldByName(QStringLiteral("CBTEGRP_ID"))->Value());
    }
    return groups;
}

Currency TasaPorc(const TField* PunitTasaID)
{
    TFBClientDataSet& rates = list(QStringLiteral("tbTasasInt"));
    if (!rates.Active() || !PunitTasaID || PunitTasaID->IsNull()
        || !rates.Locate(QStringLiteral("TASAS_INT_ID"), PunitTasaID->AsInteger()))
        return Currency();
    return rates.FieldByName(QStringLiteral("CURRENT_PORC"))->AsCurrency();
}

} // namespace CbteHeaderLists

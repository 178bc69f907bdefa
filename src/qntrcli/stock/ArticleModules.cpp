#include "qntrcli/stock/ArticleModules.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"

#include <QScopeGuard>

namespace ArticleModulesUnit {

template <class T>
T& module(const char* name)
{
    if (T* found = TCustomDM::Find<T>())
        return *found;
    throw Exception(QStringLiteral("El módulo de datos %1 no está disponible.").arg(QString::fromLatin1(name)));
}

} // namespace ArticleModulesUnit

namespace ArticleModules {

TMDA& MDA() { return ArticleModulesUnit::module<TMDA>("TMDA"); }
TMDL& MDL() { return ArticleModulesUnit::module<TMDL>("TMDL"); }
TMDO& MDO() { return ArticleModulesUnit::module<TMDO>("TMDO"); }
TMDP& MDP() { return ArticleModulesUnit::module<TMDP>("TMDP"); }

TField* FieldOf(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name));
}

int IntegerOr(const TClientDataSet& DataSet, const char* Name, int None)
{
    const TField* field = FieldOf(DataSet, Name);
    return field->IsNull() ? None : field->AsInteger();
}

int RunOnRecord(TFBClientDataSet& Record, const char* KeyParam, int Key, const std::function<int()>& Run)
{
    const auto close = qScopeGuard([&Record] { Record.Close(); });
    Record.Close();
    Record.Params().ParamByName(QString::fromLatin1(KeyParam)).SetValue(Key);
    Record.Open();
    return Run();
}

} // namespace ArticleModules

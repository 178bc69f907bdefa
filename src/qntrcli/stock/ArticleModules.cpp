/*
 * Gives the article windows their data modules and a few helpers for reading fields and running
 * dialogs over a shared record. RunOnRecord opens the dataset by key, runs the callback while the
 * record is loaded and passes its result on.
 */
#include "qntrcli/stock/ArticleModules.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"

#include <QScopeGuard>

namespace ArticleModules {

TMDA& MDA() { return RequireModule<TMDA>(); }
TMDL& MDL() { return RequireModule<TMDL>(); }
TMDO& MDO() { return RequireModule<TMDO>(); }
TMDP& MDP() { return RequireModule<TMDP>(); }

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
    // Set up before anything can raise, so a failing Open or Run still leaves the dataset closed.
    const auto close = qScopeGuard([&Record] { Record.Close(); });
    // Closed first, so that Open reads with the new key.
    Record.Close();
    Record.Params().ParamByName(QString::fromLatin1(KeyParam)).SetValue(Key);
    Record.Open();
    return Run();
}

} // namespace ArticleModules

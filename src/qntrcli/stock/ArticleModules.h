#pragma once

#include <QString>

#include <functional>

class TMDA;
class TMDL;
class TMDO;
class TMDP;
class TField;
class TClientDataSet;
class TFBClientDataSet;
class Variant;

// The data modules the article windows read through; each raises a Spanish
// error when the program has not created it.
namespace ArticleModules {
TMDA& MDA();
TMDL& MDL();
TMDO& MDO();
TMDP& MDP();

// The text a new article carries until the clerk describes it.
inline const QString PlaceholderDescription = QStringLiteral("< Ingrese aquí la descripción >");
// Articles are business object 3: ledger assignments and pictures name them so.
constexpr int ArticleBzoID = 3;

TField* FieldOf(const TClientDataSet& DataSet, const char* Name);
// The field's integer, or None when it is Null.
int IntegerOr(const TClientDataSet& DataSet, const char* Name, int None);

// Runs a dialog over a shared single-record dataset opened by its key
// parameter (-1: empty, for a new record); the dataset is closed before and
// after, also when the dialog raised. Returns the dialog's modal result.
int RunOnRecord(TFBClientDataSet& Record, const char* KeyParam, int Key, const std::function<int()>& Run);
} // namespace ArticleModules

#pragma once

#include <QString>

class TMDA;
class TMDL;
class TMDO;
class TMDP;
class TField;
class TClientDataSet;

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
} // namespace ArticleModules

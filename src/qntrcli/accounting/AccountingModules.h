#pragma once

#include <QString>

class TMDB;
class TMDL;
class TMDO;

// The data modules the accounting windows read through; each raises a
// Spanish error when the program has not created it.
namespace AccountingModules {
TMDB& MDB();
TMDL& MDL();
TMDO& MDO();
} // namespace AccountingModules

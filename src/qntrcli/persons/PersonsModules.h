#pragma once

class TMDG;
class TMDL;
class TMDO;
class TMDP;
class TMDQ;
class TMDU;

// The data modules the person windows read through; each raises a Spanish
// error when the program has not created it.
namespace PersonsModules {
TMDP& MDP();
TMDG& MDG();
TMDL& MDL();
TMDO& MDO();
TMDU& MDU();
TMDQ& MDQ();
} // namespace PersonsModules

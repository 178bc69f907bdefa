#pragma once

#include "server/ServerModule.h"

// Child module rdmMDL: the lookup lists, read through its providers only;
// it has no numbered calls.
class RdmMDL : public ServerModule
{
public:
    RdmMDL();
};

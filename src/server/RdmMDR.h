#pragma once

#include "server/ServerModule.h"

// Child module rdmMDR: the data of the reports. Its providers so far:
// "prReportes" (the system reports a process offers, parameter PRC_ID),
// "prClientes" (clients and members as the listings read them) and
// "prCuotas" (the members' instalment vouchers with their balance).
class RdmMDR : public ServerModule
{
public:
    RdmMDR();
};

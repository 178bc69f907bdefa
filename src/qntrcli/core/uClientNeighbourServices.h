#pragma once

#include "common/Variant.h"

#include <QString>

// What the client and member dialogs open from the services and credit
// subsystems: the category entry and history (over TMDP.tbCliPlanes), the
// client-service dialog (over TMDP.tbCliServicios) and the guarantee dialog
// (over TMDP.tbCli_Fzas). Those subsystems register an implementation at
// start; until then the dialogs show the actions disabled with a note.
class IClientNeighbourServices
{
public:
    virtual ~IClientNeighbourServices() = default;

    // One category entry: [Mode, 0, CliMode, PlanTalID, Flag]; Mode 1 a new
    // category, 2 the current entry. The modal result.
    virtual int RunCliPlan(int Mode, int CliMode, int PlanTalID, bool Flag) = 0;
    // The category history: [0, 0, CliMode, PlanTalID].
    virtual int RunCliPlanes(int CliMode, int PlanTalID) = 0;
    // The current service row: [Mode, 0, Packet], Packet the services' data.
    virtual int RunCliServicio(int Mode, const Variant& Packet) = 0;
    // The current guarantee row: [Mode, 0].
    virtual int RunCliFzas(int Mode) = 0;
};

// Null clears the registration.
void SetClientNeighbourServices(IClientNeighbourServices* Services);
// Null while none is registered.
IClientNeighbourServices* ClientNeighbourServices();
// The hint of an action that needs them while none is registered.
QString ClientNeighbourServicesNote();

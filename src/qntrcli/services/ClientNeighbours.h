#pragma once

#include "qntrcli/core/uClientNeighbourServices.h"

#include <functional>

// The category, history and service dialogs the client dialog opens. The
// guarantee dialog belongs to the credit subsystem, which lends its opener;
// without one the guarantee dialog does not run.
class TClientNeighbours : public IClientNeighbourServices
{
public:
    using GuaranteeRunner = std::function<int(int Mode)>;

    explicit TClientNeighbours(GuaranteeRunner RunGuarantee = {});

    int RunCliPlan(int Mode, int CliMode, int PlanTalID, bool Flag) override;
    int RunCliPlanes(int CliMode, int PlanTalID) override;
    int RunCliServicio(int Mode, const Variant& Packet) override;
    int RunCliFzas(int Mode) override;

private:
    GuaranteeRunner m_runGuarantee;
};

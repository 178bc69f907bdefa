/*
 * Routes the client dialog's requests to the functions that open each neighbouring dialog,
 * choosing by mode and returning their result unchanged.
 */
#include "qntrcli/services/ClientNeighbours.h"

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/services/uCliPlan.h"
#include "qntrcli/services/uCliPlanes.h"
#include "qntrcli/services/uCliServicio.h"
#include "vcl/ModalResult.h"

TClientNeighbours::TClientNeighbours(GuaranteeRunner RunGuarantee)
    : m_runGuarantee(std::move(RunGuarantee))
{
}

int TClientNeighbours::RunCliPlan(int Mode, int CliMode, int PlanTalID, bool Flag)
{
    switch (Mode) {
    case dmInsert:
        return InsertCliPlan(CliMode, PlanTalID, Flag);
    case dmEdit:
        return EditCliPlan(CliMode, PlanTalID, Flag);
    default:
        return ViewCliPlan(CliMode, PlanTalID, Flag);
    }
}

int TClientNeighbours::RunCliPlanes(int CliMode, int PlanTalID) { return ExecuteCliPlanes(CliMode, PlanTalID); }

int TClientNeighbours::RunCliServicio(int Mode, const Variant& Packet)
{
    // There is no view here: every mode other than dmInsert edits.
    return Mode == dmInsert ? InsertCliServicio(Packet) : EditCliServicio(Packet);
}

// Calling an empty std::function throws, so without a runner the caller gets mrCancel, as if the
// dialog had been cancelled.
int TClientNeighbours::RunCliFzas(int Mode) { return m_runGuarantee ? m_runGuarantee(Mode) : int(mrCancel); }

#pragma once

#include <QList>

#include <memory>

class Database;
struct ProviderDecl;

// A member category with its fees by period and its default services
// (rdmMDG's "prPlan"), and the default services alone (rdmMDO's
// "prPlanServicios"), each service named by its voucher definition.
std::shared_ptr<const ProviderDecl> PlanRecordProvider();
std::shared_ptr<const ProviderDecl> PlanServicesProvider();

// Whether a client has the category, now or in its category history.
bool IsPlanInUse(Database& database, int planID);

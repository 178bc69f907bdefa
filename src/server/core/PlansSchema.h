#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& PlanesTal();
const TableDecl& Planes();
const TableDecl& PlanesDet();
const TableDecl& PlanesServ();
} // namespace Tables

// Module "plans": the member categories (PLANES) with the code series their
// clients are numbered from (PLANESTAL), their fees by validity range
// (PLANESDET) and the services a new member of the category receives
// (PLANES_SERV), with Argentine demo rows. A default service names its
// article and voucher definition by plain ids: their subsystems declare
// those tables.
void AddPlansMigrations(Migrations& migrations);

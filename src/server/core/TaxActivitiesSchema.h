#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& IibbTipos();
const TableDecl& IibbActividades();
} // namespace Tables

// Module "tax_activities": how a person stands before the gross-income tax
// (IIBB_TIPOS) and the activities it is levied on (IIBB_ACTIVIDADES), with
// Argentine demo rows.
void AddTaxActivitiesMigrations(Migrations& migrations);

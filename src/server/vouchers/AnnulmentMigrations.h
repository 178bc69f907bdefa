#pragma once

class Migrations;

// Module "annulment": the demo administrator joins the groups that manage
// journal entries (7) and annul vouchers (8); the clerk stays outside them.
void AddAnnulmentMigrations(Migrations& migrations);

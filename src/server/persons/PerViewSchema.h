#pragma once

class Migrations;

// The person views' own steps: panels can be hidden (VISIBLE), and the
// members' consolidated position has demo panels.
void AddPerViewMigrations(Migrations& migrations);

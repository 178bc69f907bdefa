#pragma once

class Migrations;

// The processes' notes, the tables their sections name, the date index of
// their logs, the value each alert assignment last evaluated to, and their
// demo rows.
void AddProcessesMigrations(Migrations& migrations);

#pragma once

class Migrations;

// The index that gives an article's movements in the order they were made,
// for the movement lists that read them that way.
void AddStockMovementIndexesMigrations(Migrations& migrations);

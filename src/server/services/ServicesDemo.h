#pragma once

class Migrations;

// The services process's demo: cash payment and its concept, discounted
// services of two of the agreement's members (A000091 and A000092), and
// the format of the services file an agreement sends (demo/servicios.txt
// is one).
void AddServicesDemoMigrations(Migrations& migrations);
